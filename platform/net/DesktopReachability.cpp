/*
 * Forwards both questions to the shared network module's backend, asked again on each call.
 */
#include "platform/net/DesktopReachability.h"

#include "platform/net/NetworkModule.h"

bool DesktopReachability::isLocalWiFiReachable() const
{
    return NetworkModule::shared().backend().isLocalWiFiReachable();
}

bool DesktopReachability::isInternetReachable() const
{
    return NetworkModule::shared().backend().isInternetReachable();
}
