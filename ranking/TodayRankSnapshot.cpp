/*
 * Keeps the own place in today's ranking under four keys of the standard user defaults, which are
 * read and written together. isToday compares the stored time with the clock's day.
 */
#include "ranking/TodayRankSnapshot.h"

#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "ranking/Utils.h"

TodayRankSnapshot TodayRankSnapshot::read()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    TodayRankSnapshot snapshot;
    snapshot.ranktime = defaults.objectForKey(PreferenceKeys::Ranktime).toDateTime();
    snapshot.rank = qint32(defaults.integerForKey(PreferenceKeys::Rank));
    snapshot.rankmiss = qint32(defaults.integerForKey(PreferenceKeys::Rankmiss));
    snapshot.ranktotal = qint32(defaults.integerForKey(PreferenceKeys::Ranktotal));
    return snapshot;
}

void TodayRankSnapshot::write() const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(ranktime, PreferenceKeys::Ranktime);
    defaults.setInteger(rank, PreferenceKeys::Rank);
    defaults.setInteger(rankmiss, PreferenceKeys::Rankmiss);
    defaults.setInteger(ranktotal, PreferenceKeys::Ranktotal);
}

bool TodayRankSnapshot::isToday() const
{
    return ranktime.isValid() && Utils().isSameDay(ranktime, Clock::now());
}

qint64 TodayRankSnapshot::beatenPercent(qint64 rank, qint64 total)
{
    // Integer division rounds down: rank 3 of 40 gives (40 − 3) × 100 / 40 = 92, and rank 1 of 1
    // gives 0. A total of 0 returns 0 without dividing.
    return total == 0 ? 0 : (total - rank) * 100 / total;
}
