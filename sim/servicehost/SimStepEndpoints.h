#pragma once

#include <QtGlobal>

class ServiceHostSim;

// The step endpoints of the simulated host, on ServiceHostState's SimSteps:
// app.do "downloadstep", appsubmit.do "submitstep" and register.do
// "appgetuserinfo".
class SimStepEndpoints
{
public:
    // The demo band of scripts/run and the days of history the host holds
    // for it, before the days the band itself still holds.
    static inline const char *kDemoBandMac = "F4A1B2C3D4E5";
    static constexpr int kDemoHistoryDays = 28;
    static constexpr int kDemoBandDays = 3;
    static constexpr qint64 kDemoUserId = 10001;

    static void install(ServiceHostSim &host);
    // Gives the demo user the demo band with weeks of history.
    static void seedDemo(ServiceHostSim &host);
};
