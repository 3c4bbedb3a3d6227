#pragma once

#include <functional>

class ViewController;

// Makers of the pages of other subsystems that the My pages open. A test or
// the shell may point one elsewhere by assignment; the circle's home page is
// a titled placeholder until that subsystem has it.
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
