#pragma once

class ServiceHostSim;

// The relation endpoints of the simulated host: relative.do "getuserdata",
// a user's daily steps over a window, from the records of the user's devices.
class SimRelativeEndpoints
{
public:
    static void install(ServiceHostSim &host);
};
