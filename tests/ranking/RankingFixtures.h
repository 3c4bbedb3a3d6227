/*
 * Ranking test fixtures. They pin a UTC+8 zone, today's date and a fixed now within it. They also
 * give midnights counted back from today in milliseconds, a helper that pins Clock to a time, and
 * a writer for a today-rank snapshot stamped at a given time.
 */
#pragma once

#include "platform/core/Clock.h"
#include "ranking/TodayRankSnapshot.h"

#include <QDateTime>
#include <QTimeZone>

// A fixed clock in a fixed zone (UTC+8): 2024-03-09 15:30:20.
namespace RankingFixtures {

inline QTimeZone zone()
{
    return QTimeZone(8 * 3600);
}

inline const QDate kToday(2024, 3, 9);

inline QDateTime at(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, zone());
}

inline const QDateTime kNow = at(kToday, QTime(15, 30, 20));

inline qint64 midnight(int daysBack)
{
    // midnight(0) is the start of today and midnight(1) the start of yesterday. The zone is a
    // fixed offset, so the two are exactly 86,400,000 ms apart.
    return at(kToday.addDays(-daysBack), QTime(0, 0)).toMSecsSinceEpoch();
}

inline void fixClock(const QDateTime &now = kNow)
{
    Clock::setFixed(now);
}

inline void writeSnapshot(qint32 rank, qint32 total, qint32 miss = 0, const QDateTime &when = kNow)
{
    TodayRankSnapshot snapshot;
    snapshot.ranktime = when;
    snapshot.rank = rank;
    snapshot.ranktotal = total;
    snapshot.rankmiss = miss;
    snapshot.write();
}

} // namespace RankingFixtures
