#pragma once

class ServiceHostSim;

// The device endpoints of the simulated host: whether a device is bound
// (app.do "isbind"), binding it to an account ("appbinddevice"), choosing
// the account's current device ("appsetcurrentmac") and unbinding it
// ("appunbind"), all on the host's SimDeviceBindings.
class SimDeviceEndpoints
{
public:
    // RetCode of a device that another account holds.
    static constexpr int kBoundByOther = 10;
    static constexpr int kRefused = 1;

    static void install(ServiceHostSim &host);
};
