#include "watchlink/DeviceUnbind.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "service/ServiceRequest.h"
#include "watchlink/WatchlinkRequests.h"

#include <memory>

DeviceUnbind::DeviceUnbind(QObject *parent)
    : QObject(parent)
{
}

DeviceUnbind &DeviceUnbind::shared()
{
    // A reset drops the answers still awaited: their context goes with the object.
    return ServiceRegistry::single<DeviceUnbind>("DeviceUnbind", [] { return new DeviceUnbind; });
}

void DeviceUnbind::send(const QString &mac, const QString &lastWatch)
{
    ServiceRequest::send(WatchlinkRequests::unbind(mac), this, [this, mac, lastWatch](const HttpResult &result) {
        if (!result.ok())
            return;
        const int retCode = result.json.value(QStringLiteral("RetCode")).toInt(-1);
        const CurrentDevice::UnbindResult unbound = CurrentDevice::applyUnbind(retCode, mac, lastWatch);
        if (unbound == CurrentDevice::UnbindResult::Removed)
            NotificationCenter::defaultCenter().post(NotificationNames::RefreshHomePage);
        emit finished(mac, unbound);
    });
}
