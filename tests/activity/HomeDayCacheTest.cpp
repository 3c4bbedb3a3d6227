#include "activity/HomeDayCache.h"
#include "activity/HomeDayFigures.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "ranking/RankTable.h"
#include "store/WatchDataManager.h"
#include "tests/activity/ActivityFixtures.h"

#include <gtest/gtest.h>

using namespace ActivityFixtures;

namespace {

constexpr int kDays = 10;

class HomeDayCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(kEvening.addDays(kDays - 1), QTime(21, 0), zone()));
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(kMac, PreferenceKeys::LastWatch);
        defaults.setInteger(170, PreferenceKeys::Height);
        defaults.setInteger(60, PreferenceKeys::Weight);
        // A walk at 10:00 of each day.
        QList<Watch_Data> records;
        for (int d = 0; d < kDays; ++d)
            records.append(walk(at("10:00", d), at("10:30", d), 3000 + d));
        ASSERT_TRUE(store().insertCoreData(records));
    }

    static WatchDataManager &store() { return WatchDataManager::sharedInstanse(); }

    // Looks at every day, as a refresh of the Home pages does.
    void lookAtEveryDay()
    {
        for (int back = 0; back < kDays; ++back)
            cache.figures(HomeDayFigures::day(back));
    }

    HomeDayCache cache;
};

} // namespace

// After a sync only the days its records fell on are parsed again (and the
// day after each, whose night reaches back into it); nothing new parses
// nothing; rows that went make every day parse again.
TEST_F(HomeDayCacheTest, ARefreshParsesOnlyTheDaysWhoseRecordsChanged)
{
    lookAtEveryDay();
    ASSERT_EQ(cache.parsedDays(), kDays);

    EXPECT_FALSE(cache.refresh());
    lookAtEveryDay();
    EXPECT_EQ(cache.parsedDays(), kDays) << "nothing changed, nothing parsed";

    // Today's sync: one new record of today.
    ASSERT_TRUE(store().insertCoreData({walk(at("11:00", kDays - 1), at("11:20", kDays - 1), 2500)}));
    EXPECT_TRUE(cache.refresh());
    lookAtEveryDay();
    EXPECT_EQ(cache.parsedDays(), kDays + 1);
    EXPECT_EQ(cache.figures(HomeDayFigures::day(0)).steps, HomeDayFigures::steps(HomeDayFigures::day(0)));

    // A download brings an evening five days back: that day and the next.
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({walk(at("20:30", kDays - 6), at("20:50", kDays - 6), 2200)}));
    cache.refresh();
    lookAtEveryDay();
    EXPECT_EQ(cache.parsedDays(), kDays + 3);
    EXPECT_EQ(cache.figures(HomeDayFigures::day(5)).steps, HomeDayFigures::steps(HomeDayFigures::day(5)));

    // The band's records are deleted.
    ASSERT_TRUE(store().deleteStepDataWithDeviceMac(kMac));
    EXPECT_TRUE(cache.refresh());
    lookAtEveryDay();
    EXPECT_EQ(cache.parsedDays(), 2 * kDays + 3);
    EXPECT_EQ(cache.figures(HomeDayFigures::day(0)).steps.totalSteps(), 0);
}

TEST_F(HomeDayCacheTest, AHeightOrWeightEditGivesNewDistancesAndCalories)
{
    const QDate today = HomeDayFigures::day(0);
    const DayStepSummary before = cache.figures(today).steps;
    for (const auto &[key, value] : {std::pair{PreferenceKeys::Height, 190}, std::pair{PreferenceKeys::Weight, 80}}) {
        SCOPED_TRACE(key.toStdString());
        UserDefaults::standardUserDefaults().setInteger(value, key);
        EXPECT_TRUE(cache.refresh());
        EXPECT_EQ(cache.figures(today).steps, HomeDayFigures::steps(today));
    }
    EXPECT_NE(cache.figures(today).steps.distance, before.distance);
    EXPECT_NE(cache.figures(today).steps.calory, before.calory);
}

// The week ranked before the last two days' records reached the host, then
// ranked again: the replacements take the rows' ids and days, so the table
// looks as it did, yet the average is the new one.
TEST_F(HomeDayCacheTest, ARankReplacedInPlaceGivesANewAverage)
{
    const auto rank = [](int back, qint64 steps) {
        return UserDayRank{10001, 1, steps, 2, HomeDayFigures::midnightMs(HomeDayFigures::day(back)), 0};
    };
    QList<UserDayRank> week;
    for (int back = 6; back >= 1; --back)
        week.append(rank(back, back <= 2 ? 0 : 6000));
    ASSERT_TRUE(RankTable::insertUserRankListData(week));
    const QDate today = HomeDayFigures::day(0);
    cache.refresh();
    ASSERT_EQ(cache.figures(today).average, 4 * 6000 / 6);
    const WatchDataManager::TableStamp before = RankTable::dayRankStamp();

    ASSERT_TRUE(RankTable::insertUserRankListData({rank(2, 13892), rank(1, 14000)}));
    ASSERT_EQ(RankTable::dayRankStamp(), before) << "the same rows, ids and days";
    EXPECT_TRUE(cache.refresh());
    EXPECT_EQ(cache.figures(today).average, (4 * 6000 + 13892 + 14000) / 6);
    EXPECT_EQ(cache.figures(HomeDayFigures::day(1)).average, (4 * 6000 + 13892) / 6);
}
