#pragma once

#include "activity/DayStepSummary.h"
#include "platform/net/HttpQuery.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <optional>

// Reports today's totals to QQ's health service with the QQ authorisation
// the app stored (access token, open id, expiry). The expiry is checked in
// whole seconds first; an expired or absent one stops the report, and the
// page asks the user to authorise again. The report goes out only with a
// token, an open id, at least one step, the app's QQ identifier (`qq.appId`)
// and an API host (`qq.apiHost`) that is https or this machine's loopback;
// its reply changes nothing. The token is never written to a log.
class QQHealthReport : public QObject
{
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("v3/health/report_steps");

    enum class Outcome { Expired, NotSent, Sent };

    explicit QQHealthReport(QObject *parent = nullptr);

    // The five figures of a day: time (the last download's sync time, 0
    // without one), distance, steps, duration, calories.
    static HttpQuery dayFields(const DayStepSummary &day, qint64 syncTimeMs);
    // Whether the expiry, in whole seconds, lies before now in whole seconds
    // (an invalid expiry counts as 1970).
    static bool expired(const QDateTime &expiry, const QDateTime &now);
    // https anywhere, plain http only to the loopback.
    static bool hostAllowed(const QUrl &apiHost);
    static QUrl apiHost();

    // Checks, fills the QQ client's token and open id from the stored ones,
    // and sends when it may.
    Outcome syncToQQhealth(const DayStepSummary &today);

signals:
    // The peer's "ret", nothing when there was no readable reply.
    void replied(std::optional<int> ret);
};
