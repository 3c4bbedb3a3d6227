/*
 * Decides whether a version check is due, builds the update-host query, and pulls the offered
 * download address out of the reply. check reads the last-check time, sends the query, and stores
 * the start time only when a version is offered.
 */
#include "account/AppVersionCheck.h"

#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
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
    // A missing key and a stored value that is no valid date both count as never checked.
    if (!lastCheck.isValid() || !last.isValid())
        return true;
    // With the last check at second 100, now at 110 gives 10 > 10, not due; 111 is due. A clock
    // set back gives a negative difference, which is never due.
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
    // A reply whose Info has no Url still yields a value, the empty string.
    return reply.value(QStringLiteral("Info")).toObject().value(QStringLiteral("Url")).toString();
}

void AppVersionCheck::check(QObject *context, std::function<void(const QString &url)> offered)
{
    const QDateTime started = Clock::now();
    if (!isDue(UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::Checkupdate), started))
        return;
    ServiceRequest::send(request(), context, [started, offered = std::move(offered)](const HttpResult &result) {
        const std::optional<QString> url = result.ok() ? offeredUrl(result.json) : std::nullopt;
        if (!url)
            return;
        // A check without an offer stores nothing, so the next call asks again.
        UserDefaults::standardUserDefaults().setObject(started, PreferenceKeys::Checkupdate);
        offered(*url);
    });
}
