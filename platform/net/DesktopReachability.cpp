#include "platform/net/DesktopReachability.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {

QNetworkInformation *information()
{
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    return loaded ? QNetworkInformation::instance() : nullptr;
}

bool interfaceUp(bool wifiOnly)
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack) || interface.addressEntries().isEmpty())
            continue;
        if (!wifiOnly || interface.type() == QNetworkInterface::Wifi)
            return true;
    }
    return false;
}

} // namespace

bool DesktopReachability::isLocalWiFiReachable() const
{
    if (QNetworkInformation *info = information(); info && info->supports(QNetworkInformation::Feature::Reachability)) {
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return false;
        if (info->supports(QNetworkInformation::Feature::TransportMedium))
            return info->transportMedium() == QNetworkInformation::TransportMedium::WiFi;
    }
    return interfaceUp(true);
}

bool DesktopReachability::isInternetReachable() const
{
    if (QNetworkInformation *info = information(); info && info->supports(QNetworkInformation::Feature::Reachability)) {
        const auto state = info->reachability();
        if (state != QNetworkInformation::Reachability::Unknown)
            return state != QNetworkInformation::Reachability::Disconnected;
    }
    return interfaceUp(false);
}
