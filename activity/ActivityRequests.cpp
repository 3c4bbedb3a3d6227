#include "activity/ActivityRequests.h"

#include "service/ServiceRequest.h"

HttpRequest ActivityRequests::getUserData(qint64 userId, const QDateTime &now)
{
    return ServiceRequest::get(RelativePath, QStringLiteral("getuserdata"),
                               HttpQuery()
                                   .add(QStringLiteral("qzuserid"), userId)
                                   .add(QStringLiteral("begintag"), windowBeginMs(now))
                                   .add(QStringLiteral("endtag"), now.toMSecsSinceEpoch()));
}

qint64 ActivityRequests::windowBeginMs(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    return local.date().startOfDay().toMSecsSinceEpoch() - kChartWindowMs;
}
