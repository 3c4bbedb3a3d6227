#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

class ServiceHostSim;

// The ranking endpoints of the simulated host: register.do "apprank" and
// rank.do "getuserdayrank" and "allprovincedayrank", ranked from the step
// records the host holds for each account's bound devices, never canned.
// A user's steps of a day are the walking and running steps of the records
// that start in it; days are local to the host's zone, and a day belongs to
// a request's window when its midnight does (bounds included). The
// development endpoint sim/users lists the accounts a population made.
class SimRankEndpoints
{
public:
    static constexpr int kPopulationHistoryDays = 8;

    static void install(ServiceHostSim &host);

    // `count` accounts, each with a nickname, a served avatar, a province and
    // one bound band holding the records of the last eight days and of today
    // up to `now`, scaled per user.
    static void seedPopulation(ServiceHostSim &host, int count,
                               const QDateTime &now = QDateTime::currentDateTime());

    // The users with a bound device by their steps of [beginMs, endMs],
    // most first, ties by id: {"UserId", "TodaySteps", "Nickname", "headImgUrl"}.
    static QJsonArray appRank(ServiceHostSim &host, qint64 beginMs, qint64 endMs);

    // The walking and running steps of the records of the user's bound
    // devices that start in [fromMs, toMs].
    static qint64 userSteps(ServiceHostSim &host, qint64 userId, qint64 fromMs, qint64 toMs);

    // The host's zone for its days (the system's unless a test sets one).
    static void setZone(const QTimeZone &zone);
    static QTimeZone zone();
};
