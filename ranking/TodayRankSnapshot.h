#pragma once

#include <QDateTime>

// The own place in today's ranking as the last fetch that found the own user
// left it in the preferences ("ranktime", "rank", "rankmiss", "ranktotal").
struct TodayRankSnapshot
{
    QDateTime ranktime; // when the request that found it was started; invalid when absent
    qint32 rank = 0;
    qint32 rankmiss = 0;
    qint32 ranktotal = 0;

    static TodayRankSnapshot read();
    void write() const;
    // Whether it was taken on the clock's current calendar day.
    bool isToday() const;
    // The share of users behind the own user, 0 to 99 (0 without a total).
    static qint64 beatenPercent(qint64 rank, qint64 total);
};
