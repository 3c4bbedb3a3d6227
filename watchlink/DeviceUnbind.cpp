#include "watchlink/DeviceUnbind.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceDelivery.h"
#include "service/ServiceRequest.h"
#include "watchlink/BleCentral.h"
#include "watchlink/CurrentDevice.h"
#include "watchlink/LinkLog.h"
#include "watchlink/UnbindReply.h"
#include "watchlink/UnsettledUnbinds.h"
#include "watchlink/WatchlinkRequests.h"

DeviceUnbind::DeviceUnbind(QObject *parent)
    : QObject(parent)
{
    // What an earlier run left unsettled: no claim or sync is given those
    // bands before their binding has been read.
    for (const QString &mac : UnsettledUnbinds::macs()) {
        m_unknown.insert(mac.toUpper());
        BleCentral::sharedInstanse().bandsLetGo().add(mac);
    }
    // Answers that come after a logout are not the next user's to await.
    connect(&UserSession::shared(), &UserSession::ended, this, [this] {
        m_underWay.clear();
        m_unknown.clear();
        BleCentral::sharedInstanse().bandsLetGo().clear();
    });
}

bool DeviceUnbind::underWay(const QString &mac) const
{
    return !mac.isEmpty() && (m_underWay.contains(mac.toUpper()) || m_unknown.contains(mac.toUpper()));
}

bool DeviceUnbind::resultUnknown(const QString &mac) const
{
    return !mac.isEmpty() && m_unknown.contains(mac.toUpper());
}

void DeviceUnbind::settleUnknown()
{
    const QString lastWatch = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    const QSet<QString> unknown = m_unknown;
    for (const QString &mac : unknown) {
        if (m_underWay.contains(mac))
            continue;
        m_underWay.append(mac);
        LinkLog::write(QStringLiteral("unbind of %1 unsettled at the last run: its binding is read back").arg(mac));
        readBack(mac, lastWatch, Outcome::Unknown);
    }
}

DeviceUnbind &DeviceUnbind::shared()
{
    // A reset drops the answers still awaited: their context goes with the object.
    return ServiceRegistry::single<DeviceUnbind>("DeviceUnbind", [] { return new DeviceUnbind; });
}

QString DeviceUnbind::text(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Removed:
    case Outcome::RemovedQuietly:
        return Localized::text("unbindSuccess");
    case Outcome::Refused:
        return Localized::text("unbindFailed");
    case Outcome::Unreachable:
        return ServiceDelivery::kUnreachableText;
    case Outcome::Unknown:
        break;
    }
    return kUnknownText;
}

QString DeviceUnbind::busyText()
{
    const QString band = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch).toUpper();
    const DeviceUnbind &unbind = shared();
    if (unbind.m_unknown.contains(band))
        return kUnknownBandText;
    if (unbind.m_underWay.contains(band))
        return kUnderWayBandText;
    return BleCentral::kBusyText;
}

void DeviceUnbind::send(const QString &mac, const QString &lastWatch)
{
    m_underWay.append(mac.toUpper());
    // Kept before it goes out: the app may end before its answer comes.
    UnsettledUnbinds::keep(mac);
    BleCentral::sharedInstanse().bandsLetGo().add(mac);
    // Nothing more of the band is stored or acknowledged before the answer
    // deletes it: its work ends now, and no claim for it is served meanwhile.
    BleCentral::sharedInstanse().endWork(LinkClaims::Work::ofBand(mac));
    // An earlier unbind of this band may have been taken: it goes again
    // only while the user still holds the band.
    if (m_unknown.contains(mac.toUpper()))
        readBack(mac, lastWatch, Outcome::Unknown, [this, mac, lastWatch] { post(mac, lastWatch); });
    else
        post(mac, lastWatch);
}

void DeviceUnbind::post(const QString &mac, const QString &lastWatch)
{
    ServiceRequest::send(WatchlinkRequests::unbind(mac), this, [this, mac, lastWatch](const HttpResult &result) {
        // The user's session ended first: its end let the band go already.
        if (ServiceRequest::isCancelled(result))
            return;
        switch (UnbindReply::judge(result)) {
        case UnbindReply::Outcome::Unbound:
            CurrentDevice::applyUnbind(CurrentDevice::UnbindOk, mac, lastWatch);
            finish(mac, Outcome::Removed);
            return;
        case UnbindReply::Outcome::UnboundQuietly:
            CurrentDevice::applyUnbind(CurrentDevice::UnbindGone, mac, lastWatch);
            finish(mac, Outcome::RemovedQuietly);
            return;
        case UnbindReply::Outcome::NotDelivered:
            finish(mac, Outcome::Unreachable);
            return;
        case UnbindReply::Outcome::Refused:
            // "Not bound" after an earlier unbind that was taken unanswered,
            // or any other refusal: the binding the host holds decides.
            readBack(mac, lastWatch, Outcome::Refused);
            return;
        case UnbindReply::Outcome::Unknown:
            LinkLog::write(QStringLiteral("unbind of %1 unanswered (%2): its binding is read back").arg(mac, result.errorText));
            readBack(mac, lastWatch, Outcome::Unknown);
            return;
        }
    });
}

void DeviceUnbind::readBack(const QString &mac, const QString &lastWatch, Outcome ifUnread,
                            std::function<void()> ifHeld)
{
    ServiceRequest::send(WatchlinkRequests::isBind(mac), this, [=, this](const HttpResult &result) {
        if (ServiceRequest::isCancelled(result))
            return;
        switch (UnbindReply::bindingOf(result, ServiceRequest::userId())) {
        case UnbindReply::Binding::Gone:
            CurrentDevice::applyUnbind(CurrentDevice::UnbindOk, mac, lastWatch);
            finish(mac, Outcome::Removed);
            return;
        case UnbindReply::Binding::Held:
            m_unknown.remove(mac.toUpper());
            if (ifHeld)
                ifHeld();
            else
                finish(mac, Outcome::Refused);
            return;
        case UnbindReply::Binding::Unread:
            if (ifUnread == Outcome::Unknown)
                m_unknown.insert(mac.toUpper());
            finish(mac, ifUnread);
            return;
        }
    });
}

void DeviceUnbind::finish(const QString &mac, Outcome outcome)
{
    m_underWay.removeOne(mac.toUpper());
    if (outcome != Outcome::Unknown) {
        m_unknown.remove(mac.toUpper());
        UnsettledUnbinds::settle(mac);
    }
    // A band whose unbind's result is not known is still being let go.
    if (!underWay(mac))
        BleCentral::sharedInstanse().bandsLetGo().remove(mac);
    if (outcome == Outcome::Removed)
        NotificationCenter::defaultCenter().post(NotificationNames::RefreshHomePage);
    emit finished(mac, outcome);
}
