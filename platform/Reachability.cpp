/*
 * shared() hands out the instance held by SharedService<Reachability, DesktopReachability>, and
 * setShared() gives that same service a replacement.
 */
#include "platform/Reachability.h"

#include "platform/DesktopReachability.h"
#include "platform/SharedService.h"

Reachability &Reachability::shared() { return SharedService<Reachability, DesktopReachability>::instance(); }

void Reachability::setShared(std::unique_ptr<Reachability> reachability)
{
    SharedService<Reachability, DesktopReachability>::replace(std::move(reachability));
}
