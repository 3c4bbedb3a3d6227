#include "watchlink/DeviceUnbind.h"

#include "app/NotificationNames.h"
#include "app/UserSession.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "service/ServiceRequest.h"
#include "watchlink/BleCentral.h"
#include "watchlink/WatchlinkRequests.h"

#include <memory>

DeviceUnbind::DeviceUnbind(QObject *parent)
    : QObject(parent)
{
    // Answers that come after a logout are not the next user's to await.
    connect(&UserSession::shared(), &UserSession::ended, this, [this] { m_underWay.clear(); });
}

bool DeviceUnbind::underWay(const QString &mac) const
{
    return !mac.isEmpty() && m_underWay.contains(mac.toUpper());
}

DeviceUnbind &DeviceUnbind::shared()
{
    // A reset drops the answers still awaited: their context goes with the object.
    return ServiceRegistry::single<DeviceUnbind>("DeviceUnbind", [] { return new DeviceUnbind; });
}

void DeviceUnbind::send(const QString &mac, const QString &lastWatch)
{
    m_underWay.append(mac.toUpper());
    // Nothing more of the band is stored or acknowledged before the answer
    // deletes it: its work ends now, and no claim for it is served meanwhile.
    BleCentral::sharedInstanse().endWork(LinkClaims::Work::ofBand(mac));
    ServiceRequest::send(WatchlinkRequests::unbind(mac), this, [this, mac, lastWatch](const HttpResult &result) {
        m_underWay.removeOne(mac.toUpper());
        if (!result.ok())
            return;
        const int retCode = result.json.value(QStringLiteral("RetCode")).toInt(-1);
        const CurrentDevice::UnbindResult unbound = CurrentDevice::applyUnbind(retCode, mac, lastWatch);
        if (unbound == CurrentDevice::UnbindResult::Removed)
            NotificationCenter::defaultCenter().post(NotificationNames::RefreshHomePage);
        emit finished(mac, unbound);
    });
}
