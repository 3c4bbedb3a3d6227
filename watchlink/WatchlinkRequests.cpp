/*
 * Builds the band-binding HTTP requests: each carries the MAC and, where the host needs the user,
 * the logged-in id as text. isBind goes to app.do by GET, binding goes by form POST, and naming
 * and unbinding go through the write-request path.
 */
#include "watchlink/WatchlinkRequests.h"

#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"

namespace {

QString userIdText()
{
    // The numeric user id is sent as its decimal text.
    return QString::number(ServiceRequest::userId());
}

} // namespace

HttpRequest WatchlinkRequests::isBind(const QString &mac)
{
    return ServiceRequest::get(AppPath, QStringLiteral("isbind"), {{QStringLiteral("devicemac"), mac}});
}

HttpRequest WatchlinkRequests::bindDevice(const QString &mac)
{
    return ServiceRequest::formPost(RegisterPath, QStringLiteral("appbinddevice"),
                                    {{QStringLiteral("qzuserid"), userIdText()}, {QStringLiteral("devicemac"), mac}});
}

HttpRequest WatchlinkRequests::setCurrentMac(const QString &mac)
{
    return ServiceWriteRequest::get(RegisterPath, QStringLiteral("appsetcurrentmac"),
                               {{QStringLiteral("devicemac"), mac}, {QStringLiteral("qzuserid"), userIdText()}});
}

HttpRequest WatchlinkRequests::unbind(const QString &mac)
{
    return ServiceWriteRequest::get(RegisterPath, QStringLiteral("appunbind"),
                               {{QStringLiteral("qzuserid"), userIdText()}, {QStringLiteral("devicemac"), mac}});
}

void WatchlinkRequests::announceCurrentMac(const QString &mac)
{
    // The empty callback ignores the result, whatever the host answers.
    ServiceRequest::send(setCurrentMac(mac), nullptr, [](const HttpResult &) {});
}
