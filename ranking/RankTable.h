#pragma once

#include "ranking/Day_Rank.h"
#include "ranking/ProvinceDayRank.h"
#include "ranking/Province_Rank.h"
#include "ranking/UserDayRank.h"
#include "store/WatchDataManager.h"

#include <QList>

// The ranking's rows in the local store, in its own tables (Day_Rank,
// Province_Rank) over the store's one connection (main thread only), and the
// windows of the days they stand for. Days are calendar days of the clock's
// zone, so a day is never a multiple of 24 hours away from another
// (daylight saving).
class RankTable
{
public:
    struct Window
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
    };

    // Registers the ranking's tables with the store, which makes them when
    // missing whenever it opens (a file of an older app has them already,
    // rows and all). Every call below registers them first.
    static void registerTables();

    // Day ranks (one per day: the host's latest answer for a day replaces
    // the stored rank, the host ranking a day by the records it holds when
    // asked; within one answer the first rank of a day counts) and the
    // province ranking (one row per province and day, the first kept). Selections
    // are strictly inside the range; provinces with activity 0 are left
    // out, names descending.
    static bool checkUserRankExist(qint64 rankTime);
    static bool insertUserRankListData(const QList<UserDayRank> &ranks);
    static QList<Day_Rank> selectUserDayRankList(qint64 startTime, qint64 endTime);
    static bool insertProvinceRankListData(const QList<ProvinceDayRank> &ranks);
    static QList<Province_Rank> selectProvinceDayRankList(qint64 startTime, qint64 endTime);
    // Whether one of the rows ranks a day at 0 steps although the store
    // holds steps of that day: the day was ranked before its records reached
    // the host, and is worth asking for again.
    static bool ranksMissWalkedDays(const QList<Day_Rank> &rows);
    // Province rows strictly inside the range, whatever their activity.
    static qint64 countProvinceRankRows(qint64 startTime, qint64 endTime);
    // How the day ranks stand (WatchDataManager::TableStamp), and a count of
    // the writes here that changed one in this run: a rank replaced by one
    // of the same day and row id leaves the stamp as it was, so Home keeps
    // its week figures while both are unchanged. Each such write also
    // posts dayRanksChanged.
    static WatchDataManager::TableStamp dayRankStamp();
    static qint64 dayRankChanges();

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
};
