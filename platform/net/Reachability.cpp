/*
 * Gets and replaces the shared Reachability held by SharedService, with DesktopReachability as its
 * default type.
 */
#include "platform/net/Reachability.h"

#include "platform/core/SharedService.h"
#include "platform/net/DesktopReachability.h"

Reachability &Reachability::shared() { return SharedService<Reachability, DesktopReachability>::instance(); }

void Reachability::setShared(std::unique_ptr<Reachability> reachability)
{
    SharedService<Reachability, DesktopReachability>::replace(std::move(reachability));
}
