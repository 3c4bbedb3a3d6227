#pragma once

#include <functional>

class ViewController;

// Makers of the pages the My pages open that other subsystems are still
// building. Each starts as a titled placeholder; pointing one at the real
// page (here, or from the shell by assignment) is all a subsystem needs.
struct MyTabPages
{
    using Maker = std::function<ViewController *()>;

    // The reminder settings (RemainderViewController).
    static Maker &reminders();
    // The device list with the change of device (DeviceListViewController).
    static Maker &deviceList();
    // The user's own home page of the circle (MyHomePageController).
    static Maker &myHomePage();
};
