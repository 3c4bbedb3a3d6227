/*
 * Checks the ranking record readers and the rank table without any network. It covers day and
 * province ranks parsed from JSON objects, the two QZUser initialisers and the different keys they
 * read, and calendar-day comparison in the clock's zone. It also checks how RankTable merges
 * duplicate rows and bounds the week. Every test that stamps or compares days pins the clock
 * first.
 */
#include "ranking/QZUser.h"
#include "ranking/RankRecords.h"
#include "ranking/RankTable.h"
#include "ranking/Utils.h"
#include "store/WatchDataManager.h"
#include "tests/ranking/RankingFixtures.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace RankingFixtures;

TEST(RankingRecords, DayRankReadsNumbersAndDecimalStringsAndStampsTheClock)
{
    fixClock();
    // UserId and RankTime arrive as decimal strings and are read as integers. createTime does not
    // come from the JSON: it is the pinned clock's seconds.
    const UserDayRank rank = RankRecords::userDayRankWithDic(QJsonObject{
        {"UserId", "10001"}, {"Rank", 3}, {"Steps", 8123}, {"Total", 0}, {"RankTime", "1709913600000"}});
    EXPECT_EQ(rank.qzUserId, 10001);
    EXPECT_EQ(rank.rank, 3);
    EXPECT_EQ(rank.steps, 8123);
    EXPECT_EQ(rank.total, 0);
    EXPECT_EQ(rank.rankTime, 1709913600000);
    EXPECT_EQ(rank.createTime, kNow.toSecsSinceEpoch());

    // A null Rank and keys that are absent both read as 0.
    const UserDayRank empty = RankRecords::userDayRankWithDic(QJsonObject{{"Rank", QJsonValue()}});
    EXPECT_EQ(empty.rank, 0);
    EXPECT_EQ(empty.rankTime, 0);
}

TEST(RankingRecords, ProvinceRankReadsItsKeys)
{
    fixClock();
    const ProvinceDayRank province = RankRecords::provinceDayRankWithDic(QJsonObject{
        {"ProvinceId", 19}, {"ProvinceName", "广东"}, {"ActiveLevel", "87"}, {"Rank", 2}, {"LikeNum", 5},
        {"RankTime", qint64(1709913600000)}});
    EXPECT_EQ(province.provinceId, 19);
    EXPECT_EQ(province.provinceName, "广东");
    EXPECT_EQ(province.activeLevel, 87);
    EXPECT_EQ(province.rank, 2);
    EXPECT_EQ(province.likeNum, 5);
    EXPECT_EQ(province.rankTime, 1709913600000);
    EXPECT_EQ(province.createTime, kNow.toSecsSinceEpoch());
}

TEST(RankingRecords, UserInitialisersReadTheirOwnAvatarKey)
{
    const QJsonObject entry{{"UserId", 7},
                            {"TodaySteps", 4200},
                            {"Nickname", "阿鹿"},
                            {"HeadImgUrl", "http://h/upper.png"},
                            {"headImgUrl", "http://h/lower.png"}};
    // initRankWithDic reads the lowercase headImgUrl along with the id and steps. initWithUserDic
    // reads HeadImgUrl and leaves userId and todaySteps at 0 even though both are present.
    const QZUser ranked = QZUser::initRankWithDic(entry);
    EXPECT_EQ(ranked.userId, 7);
    EXPECT_EQ(ranked.todaySteps, 4200);
    EXPECT_EQ(ranked.nickname, "阿鹿");
    EXPECT_EQ(ranked.headImgUrl, "http://h/lower.png");

    const QZUser listed = QZUser::initWithUserDic(entry);
    EXPECT_EQ(listed.userId, 0);
    EXPECT_EQ(listed.todaySteps, 0);
    EXPECT_EQ(listed.nickname, "阿鹿");
    EXPECT_EQ(listed.headImgUrl, "http://h/upper.png");

    // When only the uppercase key is present, the rank initialiser finds no avatar and does not
    // fall back to the other key.
    EXPECT_TRUE(QZUser::initRankWithDic(QJsonObject{{"HeadImgUrl", "http://h/upper.png"}}).headImgUrl.isEmpty());
}

TEST(RankingRecords, SameDayComparesCalendarDaysOfTheClocksZone)
{
    fixClock();
    struct Case
    {
        const char *name;
        QDateTime a;
        QDateTime b;
        bool same;
    };
    const Case cases[] = {
        {"last second and next midnight", at(kToday, QTime(23, 59, 59)), at(kToday.addDays(1), QTime(0, 0)), false},
        {"same day and month, other year", at(kToday, QTime(9, 0)), at(kToday.addYears(-1), QTime(9, 0)), false},
        {"midnight and last second", at(kToday, QTime(0, 0)), at(kToday, QTime(23, 59, 59)), true},
        // 02:00 at UTC+8 is the evening before in UTC: the clock's zone decides.
        {"given in another zone", at(kToday, QTime(2, 0)).toUTC(), at(kToday, QTime(20, 0)), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is checked in both argument orders, because the answer must not depend on
        // which date comes first.
        EXPECT_EQ(Utils().isSameDay(c.a, c.b), c.same);
        EXPECT_EQ(Utils().isSameDay(c.b, c.a), c.same);
    }
}

TEST(RankingRecords, EqualRankTimesGiveOneRowAndAProvinceIsStoredOncePerDay)
{
    fixClock();
    // Both rows share one rankTime but differ in rank. The table keeps a single row, the one with
    // rank 3.
    UserDayRank first{1, 3, 100, 10, midnight(2), 0};
    UserDayRank second{1, 8, 200, 10, midnight(2), 0};
    ASSERT_TRUE(RankTable::insertUserRankListData({first, second}));
    const QList<Day_Rank> week = RankTable::weekRows();
    ASSERT_EQ(week.size(), 1);
    EXPECT_EQ(week.first().rank, 3);

    // A day dated at midnight and an activity of 0 still count as stored.
    const ProvinceDayRank idle{4, 0, midnight(1), 20, 0, 0, QStringLiteral("西藏")};
    // Before any insert, yesterday's provinces read as not stored.
    EXPECT_FALSE(RankTable::yesterdayProvincesStored());
    ASSERT_TRUE(RankTable::insertProvinceRankListData({idle}));
    // Inserting the same province twice for the same day still leaves one row, as the count below
    // shows.
    ASSERT_TRUE(RankTable::insertProvinceRankListData({idle}));
    EXPECT_TRUE(RankTable::yesterdayProvincesStored());
    // The row counts as stored, yet yesterdayProvinceRows returns none of it.
    EXPECT_TRUE(RankTable::yesterdayProvinceRows().isEmpty());
    EXPECT_EQ(RankTable::countProvinceRankRows(0, midnight(0)), 1);
}

TEST(RankingRecords, WeekRowsAreTheSixCalendarDaysBeforeTodayAcrossADaylightSavingChange)
{
    // Berlin moves its clocks forward on 2024-03-31: that week has a day of 23 hours.
    const QTimeZone berlin("Europe/Berlin");
    Clock::setFixed(QDateTime(QDate(2024, 4, 2), QTime(10, 0), berlin));
    QList<UserDayRank> days;
    for (int back = 0; back <= 7; ++back)
        days.append({1, back + 1, 0, 10, Utils::midnightMs(QDate(2024, 4, 2).addDays(-back)), 0});
    ASSERT_TRUE(RankTable::insertUserRankListData(days));
    const QList<Day_Rank> week = RankTable::weekRows();
    ASSERT_EQ(week.size(), 6);
    EXPECT_EQ(week.first().rank, 7);
    EXPECT_EQ(week.last().rank, 2);

    const RankTable::Window window = RankTable::userDayRankWindow();
    // Both bounds sit one minute before a midnight, seven days back and today. The span is counted
    // in calendar days across the 23-hour day, not as a fixed 168 hours.
    EXPECT_EQ(window.startMs, Utils::midnightMs(QDate(2024, 3, 26)) - 60000);
    EXPECT_EQ(window.endMs, Utils::midnightMs(QDate(2024, 4, 2)) - 60000);
}
