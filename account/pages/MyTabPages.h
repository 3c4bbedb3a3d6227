#pragma once

#include <functional>

class ViewController;

// Makers of the pages the My tab opens that live in other subsystems. Each
// starts as a titled placeholder; the shell points it at the real page.
struct MyTabPages
{
    using Maker = std::function<ViewController *()>;

    static Maker &trafficCard();
    static Maker &friends();
    static Maker &reminders();
    static Maker &deviceList();
    static Maker &ranking();
    // The user's own home page of the circle.
    static Maker &myHomePage();
};
