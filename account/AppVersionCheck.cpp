#include "account/AppVersionCheck.h"

#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

const QString &AppVersionCheck::packageName()
{
    static const QString name = QStringLiteral("com.pacelet.app");
    return name;
}

bool AppVersionCheck::isDue(const QVariant &lastCheck, const QDateTime &now)
{
    const QDateTime last = lastCheck.toDateTime();
    if (!lastCheck.isValid() || !last.isValid())
        return true;
    return now.toSecsSinceEpoch() - last.toSecsSinceEpoch() > kMinIntervalSeconds;
}

HttpRequest AppVersionCheck::request()
{
    return ServiceRequest::updateHostGet(QStringLiteral("DM/apk.do"), QStringLiteral("query"),
                                         {{QStringLiteral("pkgname"), packageName()},
                                          {QStringLiteral("format"), QStringLiteral("json")},
                                          {QStringLiteral("version"), QString::number(kVersion)}});
}

std::optional<QString> AppVersionCheck::offeredUrl(const QJsonObject &reply)
{
    if (ServiceResult::find(reply) != RetCodeAccepted || !reply.contains(QStringLiteral("Info")))
        return std::nullopt;
    return reply.value(QStringLiteral("Info")).toObject().value(QStringLiteral("Url")).toString();
}
