#pragma once

#include "platform/net/HttpRequest.h"

#include <QString>

// The device requests to the service host: whether a band is bound to
// someone, binding it, naming the current one and unbinding. The user is
// the logged-in one (`qzuserid`).
class WatchlinkRequests
{
public:
    static inline const QString RegisterPath = QStringLiteral("register.do");
    static inline const QString AppPath = QStringLiteral("app.do");

    static HttpRequest isBind(const QString &mac);
    static HttpRequest bindDevice(const QString &mac);
    static HttpRequest setCurrentMac(const QString &mac);
    static HttpRequest unbind(const QString &mac);

    // Names the current device to the host. Its answer changes nothing (the
    // phone switched already), so the request goes without a context and
    // outlives the page that sent it.
    static void announceCurrentMac(const QString &mac);
};
