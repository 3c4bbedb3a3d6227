#pragma once

class ServiceHostSim;

// What a user's home page asks: "register.do" appgetotheruserinfo (profile
// from the account or a stand-in, devices and currentMac from the bindings,
// `followed`, the counts and the album) and "moments.do" getlatestmoments and
// getlatestreply (from the host's moments; the host keeps no replies, so the
// latest reply is empty with a total of 0).
class SimHomePageEndpoints
{
public:
    static void install(ServiceHostSim &host);
};
