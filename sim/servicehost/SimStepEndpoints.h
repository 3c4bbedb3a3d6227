#pragma once

#include <QDateTime>

class ServiceHostSim;

// The step endpoints of the simulated host, on ServiceHostState's SimSteps:
// app.do "downloadstep", appsubmit.do "submitstep" and register.do
// "appgetuserinfo".
class SimStepEndpoints
{
public:
    // The days of history the host holds for the demo band, before the days
    // the band itself still holds.
    static constexpr int kDemoHistoryDays = 28;
    static constexpr int kDemoBandDays = 3;

    static void install(ServiceHostSim &host);
    // Seeds the demo account (SimAccountEndpoints) and gives its band weeks
    // of history before the band's own days up to `now`.
    static void seedDemo(ServiceHostSim &host, const QDateTime &now = QDateTime::currentDateTime());
};
