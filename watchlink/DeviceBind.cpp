/*
 * Sends one bind request per call and numbers it from a counter. When the host answers, the
 * outcome is applied to the current-device records before replied carries that number. A failed
 * request emits replied with answered false and a default outcome, changing nothing.
 */
#include "watchlink/DeviceBind.h"

#include "platform/core/ServiceRegistry.h"
#include "service/ServiceRequest.h"
#include "watchlink/CurrentDevice.h"
#include "watchlink/WatchlinkRequests.h"

#include <memory>

DeviceBind::DeviceBind(QObject *parent)
    : QObject(parent)
{
}

DeviceBind &DeviceBind::shared()
{
    // A reset drops the answers still awaited: their context goes with the object.
    return ServiceRegistry::single<DeviceBind>("DeviceBind", [] { return new DeviceBind; });
}

quint64 DeviceBind::send(const QString &mac, const QString &model, BindReplyOutcome::Path path)
{
    // Numbers start at 1 and rise with each send, so 0 never names a bind and a page can match
    // replied to its own send.
    const quint64 bind = ++m_last;
    ServiceRequest::send(WatchlinkRequests::bindDevice(mac), this, [this, bind, model, path](const HttpResult &result) {
        if (!result.ok()) {
            emit replied(bind, false, BindReplyOutcome());
            return;
        }
        const BindReplyOutcome outcome = BindReplyOutcome::forReply(path, result.json, model);
        apply(outcome, model);
        emit replied(bind, true, outcome);
    });
    return bind;
}

void DeviceBind::apply(const BindReplyOutcome &outcome, const QString &model)
{
    switch (outcome.action) {
    case BindReplyOutcome::Action::MakeCurrent:
        // The record's Mac is announced before makeCurrent writes the record into the preferences.
        WatchlinkRequests::announceCurrentMac(outcome.record.value(QStringLiteral("Mac")).toString());
        CurrentDevice::makeCurrent(outcome.record, model);
        break;
    case BindReplyOutcome::Action::StoreRecord:
        CurrentDevice::storeRecord(outcome.record);
        break; // bound, but not current: last_watch names the current device
    case BindReplyOutcome::Action::Nothing:
        break;
    }
}
