/*
 * Builds activity HTTP requests without sending them: a GET for a user's day samples over a window
 * that ends now, and a form POST of report fields to a path under a given host.
 */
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
    // For example, `now` at 15:00 local gives that day's 00:00 local, in ms, less 31 days. The
    // window is therefore 31 whole days plus today so far.
    return local.date().startOfDay().toMSecsSinceEpoch() - kChartWindowMs;
}

HttpRequest ActivityRequests::qqReportSteps(const QUrl &apiHost, const QString &path, const HttpQuery &fields)
{
    QUrl base = apiHost;
    // Without the trailing slash, resolving a relative path would replace the host path's last
    // segment instead of appending to it.
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    HttpRequest request = HttpRequest::formPost(base.resolved(QUrl(path)), fields);
    request.acceptableContentTypes = {QStringLiteral("text/html")};
    return request;
}
