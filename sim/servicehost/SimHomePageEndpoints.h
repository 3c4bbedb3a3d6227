#pragma once

class ServiceHostSim;

// What a user's home page asks: "register.do" appgetotheruserinfo (profile
// from the account or a stand-in, devices and currentMac from the bindings,
// `followed`, the counts and the album) and "moments.do" getlatestmoments and
// getlatestreply (from the host's moments and their comments).
class SimHomePageEndpoints
{
public:
    static void install(ServiceHostSim &host);
};
