#pragma once

#include "store/Day_Rank.h"
#include "store/ProvinceDayRank.h"
#include "store/Province_Rank.h"
#include "store/UserDayRank.h"

#include <QList>

// The ranking's rows in the local store and the windows of the days they
// stand for. Days are calendar days of the clock's zone, so a day is never a
// multiple of 24 hours away from another (daylight saving).
class RankTable
{
public:
    struct Window
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
    };

    // The own day ranks of the six calendar days before today, the first
    // day's midnight included.
    static QList<Day_Rank> weekRows();
    // Yesterday's provinces with an activity above 0, names descending.
    static QList<Province_Rank> yesterdayProvinceRows();
    // Whether any province row of yesterday is stored, whatever its activity.
    static bool yesterdayProvincesStored();

    // The windows the two rank requests ask for: the seven days before today
    // up to a minute before midnight, and yesterday up to a second before.
    static Window userDayRankWindow();
    static Window provinceDayRankWindow();

    static bool insertUserRankListData(const QList<UserDayRank> &ranks);
    static bool insertProvinceRankListData(const QList<ProvinceDayRank> &ranks);
};
