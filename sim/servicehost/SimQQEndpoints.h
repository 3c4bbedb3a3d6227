#pragma once

class ServiceHostSim;

// The QQ open API's peer on the simulated host: the health service's step
// report ("qq/v3/health/report_steps"), and the development endpoints that
// issue a token ("sim/qq/token") and list the reports taken ("sim/qq/reports").
class SimQQEndpoints
{
public:
    // "ret" of a report refused for its token (unknown, expired, or issued
    // for another open id or app), and of one that misses a field.
    static constexpr int kRetTokenInvalid = 100014;
    static constexpr int kRetBadRequest = 100000;

    static void install(ServiceHostSim &host);
};
