#pragma once

#include "platform/net/Reachability.h"

// A reachability that says what it is told: for tests, and for running the
// app as if offline.
class FixedReachability : public Reachability
{
public:
    FixedReachability(bool wifi, bool internet)
        : m_wifi(wifi)
        , m_internet(internet)
    {
    }

    void set(bool wifi, bool internet)
    {
        m_wifi = wifi;
        m_internet = internet;
    }
    bool isLocalWiFiReachable() const override { return m_wifi; }
    bool isInternetReachable() const override { return m_internet; }

private:
    bool m_wifi;
    bool m_internet;
};
