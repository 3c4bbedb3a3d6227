/*
 * Checks the stored QQ expiry, gathers the day's figures, copies the stored token and open id into
 * the QQ client, and sends one report when every check passes. The static helpers hold the checks,
 * and syncToQQhealth only combines them. The reply only becomes the replied signal.
 */
#include "activity/QQHealthReport.h"

#include "account/TencentSingleTon.h"
#include "activity/ActivityRequests.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Configuration.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/NetworkModule.h"
#include "service/ServiceRequest.h"

#include <cmath>

namespace {

constexpr qint64 kMsPerSecond = 1000;

qint64 wholeSeconds(const QDateTime &moment)
{
    // An invalid moment counts as second 0, so an absent stored expiry reads as expired for any
    // later now.
    return moment.isValid() ? moment.toMSecsSinceEpoch() / kMsPerSecond : 0;
}

} // namespace

QQHealthReport::QQHealthReport(QObject *parent)
    : QObject(parent)
{
}

HttpQuery QQHealthReport::dayFields(const DayStepSummary &day, qint64 syncTimeMs)
{
    qint64 duration = 0;
    for (const StepSegment &segment : day.stepDetailArr)
        duration += (segment.endTime - segment.startTime) / kMsPerSecond;
    return HttpQuery()
        .add(QStringLiteral("time"), syncTimeMs / kMsPerSecond)
        .add(QStringLiteral("distance"), qint64(std::llround(day.distance * 1000)))
        .add(QStringLiteral("steps"), day.walk_steps + day.run_steps)
        .add(QStringLiteral("duration"), duration)
        .add(QStringLiteral("calories"), day.calory);
}

bool QQHealthReport::expired(const QDateTime &expiry, const QDateTime &now)
{
    return wholeSeconds(expiry) < wholeSeconds(now);
}

bool QQHealthReport::hostAllowed(const QUrl &apiHost)
{
    if (!apiHost.isValid() || apiHost.host().isEmpty())
        return false;
    if (apiHost.scheme() == QLatin1String("https"))
        return true;
    // Any other scheme fails, and plain http passes only for localhost or a host that the network
    // backend reports as loopback.
    return apiHost.scheme() == QLatin1String("http")
        && (apiHost.host() == QLatin1String("localhost")
            || NetworkModule::shared().backend().isLoopbackAddress(apiHost.host()));
}

QUrl QQHealthReport::apiHost()
{
    return QUrl(Configuration::value(QStringLiteral("qq.apiHost")));
}

QQHealthReport::Outcome QQHealthReport::syncToQQhealth(const DayStepSummary &today)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Expiry comes first, so an expired authorisation returns before the figures are read or the
    // QQ client is touched.
    if (expired(defaults.objectForKey(PreferenceKeys::QQExperiendDate).toDateTime(), Clock::now()))
        return Outcome::Expired;
    const HttpQuery figures = dayFields(today, defaults.integerForKey(PreferenceKeys::SyncTime));
    const QString token = defaults.stringForKey(PreferenceKeys::QQAcessToken);
    const QString openId = defaults.stringForKey(PreferenceKeys::QQOpenid);
    // Token and open id reach the QQ client before the send checks, so the client gets them even
    // when the report is not sent.
    if (!token.isEmpty())
        TencentSingleTon::getinstance().tencentOAuth().setAccessToken(token);
    if (!openId.isEmpty())
        TencentSingleTon::getinstance().tencentOAuth().setOpenId(openId);
    const QString appId = Configuration::value(QStringLiteral("qq.appId"));
    const QUrl host = apiHost();
    if (token.isEmpty() || openId.isEmpty() || today.totalSteps() < 1 || appId.isEmpty() || !hostAllowed(host))
        return Outcome::NotSent;
    HttpQuery fields = HttpQuery()
                           .add(QStringLiteral("access_token"), token)
                           .add(QStringLiteral("oauth_consumer_key"), appId)
                           .add(QStringLiteral("openid"), openId)
                           .add(QStringLiteral("pf"), QStringLiteral("qzone"));
    // The four authorisation fields come first, then the five figures in dayFields order.
    for (const HttpQuery::Item &item : figures.items())
        fields.add(item.first, item.second);
    ServiceRequest::send(ActivityRequests::qqReportSteps(host, kPath, fields), this, [this](const HttpResult &result) {
        const QJsonValue ret = result.json.value(QStringLiteral("ret"));
        // A reply counts only when the request succeeded and ret is a number; otherwise the signal
        // carries nothing.
        emit replied(result.ok() && ret.isDouble() ? std::optional<int>(ret.toInt()) : std::nullopt);
    });
    return Outcome::Sent;
}
