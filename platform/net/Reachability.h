#pragma once

#include <memory>

// Whether the network can be reached: the local Wi-Fi, and the internet by
// any link. Pages ask before work that needs the network.
class Reachability
{
public:
    virtual ~Reachability() = default;
    virtual bool isLocalWiFiReachable() const = 0;
    virtual bool isInternetReachable() const = 0;
    // Either of the two.
    bool isReachable() const { return isLocalWiFiReachable() || isInternetReachable(); }

    static Reachability &shared();
    static void setShared(std::unique_ptr<Reachability> reachability);
};
