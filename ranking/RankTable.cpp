#include "ranking/RankTable.h"

#include "ranking/Utils.h"
#include "store/WatchDataManager.h"

namespace {

constexpr int kWeekDaysBack = 6;
constexpr int kRequestDaysBack = 7;
constexpr qint64 kWeekRequestEndGapMs = 60000;
constexpr qint64 kProvinceEndGapMs = 1000;

qint64 midnightDaysBack(int days)
{
    return Utils::midnightMs(Utils::today().addDays(-days));
}

WatchDataManager &store()
{
    return WatchDataManager::sharedInstanse();
}

} // namespace

QList<Day_Rank> RankTable::weekRows()
{
    return store().selectUserDayRankList(midnightDaysBack(kWeekDaysBack) - 1, midnightDaysBack(0));
}

QList<Province_Rank> RankTable::yesterdayProvinceRows()
{
    const Window window = provinceDayRankWindow();
    return store().selectProvinceDayRankList(window.startMs - 1, window.endMs);
}

bool RankTable::yesterdayProvincesStored()
{
    const Window window = provinceDayRankWindow();
    return store().countProvinceRankRows(window.startMs - 1, window.endMs) > 0;
}

RankTable::Window RankTable::userDayRankWindow()
{
    const qint64 today = midnightDaysBack(0);
    return {midnightDaysBack(kRequestDaysBack) - kWeekRequestEndGapMs, today - kWeekRequestEndGapMs};
}

RankTable::Window RankTable::provinceDayRankWindow()
{
    return {midnightDaysBack(1), midnightDaysBack(0) - kProvinceEndGapMs};
}

bool RankTable::insertUserRankListData(const QList<UserDayRank> &ranks)
{
    return store().insertUserRankListData(ranks);
}

bool RankTable::insertProvinceRankListData(const QList<ProvinceDayRank> &ranks)
{
    return store().insertProvinceRankListData(ranks);
}
