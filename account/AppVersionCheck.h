#pragma once

#include "platform/net/HttpRequest.h"

#include <QDateTime>
#include <QJsonObject>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;

// The application-version query to the update host ("DM/apk.do", method
// "query"): when it is due, what it asks, and the download address of a
// reply (`UpdateInfo`) that offers a newer version.
class AppVersionCheck
{
public:
    static constexpr qint64 kMinIntervalSeconds = 10;
    static constexpr int kVersion = 100;
    static const QString &packageName();

    // Due when no check is kept (preference `checkupdate`) or more than
    // kMinIntervalSeconds whole seconds have passed since it.
    static bool isDue(const QVariant &lastCheck, const QDateTime &now);
    static HttpRequest request();
    // The `Url` inside "Info" of a reply with RetCode 1 that carries "Info".
    static std::optional<QString> offeredUrl(const QJsonObject &reply);

    // When due, asks the update host; a reply that offers a version keeps
    // the time the check started (`checkupdate`) and hands its address to
    // `offered`. Nothing is reported when the reply is gone with `context`.
    static void check(QObject *context, std::function<void(const QString &url)> offered);
};
