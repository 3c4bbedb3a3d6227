#pragma once

#include "sim/servicehost/SimFirmwareState.h"

class ServiceHostSim;

// Firmware per model: "app.do" "queryrom" (devicemac, model, version)
// answers RetCode 1 with Info {Url, Version, CheckSum} when the host holds a
// newer release for the model, else RetCode 0; the image is served by GET at
// its Url. The state is SimFirmwareState in ServiceHostState::firmware.
class SimFirmwareEndpoints
{
public:
    static void install(ServiceHostSim &host);
    // Publishes (or replaces) the release of its model and serves its image.
    static void publish(ServiceHostSim &host, const SimFirmwareState::Release &release);
    // The demo: version 13 for VT9, whose simulated band runs 12.
    static void seedDemo(ServiceHostSim &host);
};
