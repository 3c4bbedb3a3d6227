#pragma once

#include "platform/net/HttpRequest.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

// The activity requests to the service host that no flow object owns.
class ActivityRequests
{
public:
    static inline const QString RelativePath = QStringLiteral("relative.do");
    // The day chart's window reaches this far back from today's local midnight.
    static constexpr qint64 kChartWindowMs = 2678400000; // 31 days

    // `relative.do`, "getuserdata": a user's daily samples from local midnight
    // of `now`'s day less 31 days up to `now`.
    static HttpRequest getUserData(qint64 userId, const QDateTime &now);
    static qint64 windowBeginMs(const QDateTime &now);

    // The QQ health report: the fields form-posted to `path` under the QQ
    // open API host.
    static HttpRequest qqReportSteps(const QUrl &apiHost, const QString &path, const HttpQuery &fields);
};
