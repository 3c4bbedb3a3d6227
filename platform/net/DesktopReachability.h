#pragma once

#include "platform/net/Reachability.h"

// The desktop's answer, from the network module: the system's network
// information when Qt has a backend for it, else the network interfaces that
// are up with an address (a Wi-Fi interface for the local Wi-Fi, any
// interface but loopback for the internet).
class DesktopReachability : public Reachability
{
public:
    bool isLocalWiFiReachable() const override;
    bool isInternetReachable() const override;
};
