/*
 * Tests RankTabRules, which turns stored day ranks, province ranks and today's rank snapshot into
 * the lists, tips and digits of the rank tab. Stored rows come from the day and province helpers
 * below. Today's snapshot is written with writeSnapshot and read back through
 * TodayRankSnapshot::read() under a fixed clock.
 */
#include "ranking/RankTabRules.h"
#include "tests/ranking/RankingFixtures.h"

#include <gtest/gtest.h>

using namespace RankingFixtures;

namespace {

// Dated 8 h after midnight, so the rules must match a stored row to its calendar day, not to
// midnight exactly.
Day_Rank day(int daysBack, qint64 rank, qint64 total)
{
    Day_Rank row;
    row.rank = rank;
    row.total = total;
    row.rank_time = midnight(daysBack) + 8 * 3600 * 1000; // the host may date a day at any hour
    return row;
}

// All province rows are dated yesterday (midnight(1)).
Province_Rank province(const QString &name, qint64 level)
{
    Province_Rank row;
    row.province_name = name;
    row.active_level = level;
    row.rank_time = midnight(1);
    return row;
}

QStringList names(const QList<ProvinceDayRank> &list)
{
    QStringList out;
    for (const ProvinceDayRank &p : list)
        out.append(p.provinceName);
    return out;
}

} // namespace

// A stored day counts as behind when rank/total exceeds 40% or its total is 0, and each of six
// days with no stored row counts too. In the six-day case the two zero totals plus 50/100 give 3.
// In the four-day case, 41/100 plus two missing days give 3. A request is needed unless all six
// days are stored.
TEST(RankViewControllerRules, BehindDaysCountStoredDaysBehindAndMissingDays)
{
    struct Case
    {
        const char *name;
        QList<Day_Rank> rows;
        int behind;
        bool asks;
    };
    const Case cases[] = {
        {"empty store", {}, 6, true},
        {"six days, two totals 0 and 50/100",
         {day(1, 0, 0), day(2, 5, 0), day(3, 50, 100), day(4, 1, 100), day(5, 10, 100), day(6, 40, 100)}, 3, false},
        {"four days, one behind", {day(1, 41, 100), day(2, 1, 10), day(3, 2, 10), day(4, 3, 10)}, 3, true},
        {"40/100 is not behind", {day(1, 40, 100)}, 5, true},
        {"41/100 is", {day(1, 41, 100)}, 6, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RankTabRules::behindDays(c.rows), c.behind);
        EXPECT_EQ(RankTabRules::weekNeedsRequest(c.rows), c.asks);
    }
    EXPECT_EQ(RankTabRules::weekTip(3), "本周3天落后了，加油运动哦，亲!");
}

// Index k holds the day k days back, dated at its midnight. Today comes from the snapshot (10 of
// 40), stored rows fill their calendar days, and a day with no row has total 0.
TEST(RankViewControllerRules, WeekListHoldsTodayFromTheSnapshotAndStoredDaysByCalendarDay)
{
    fixClock();
    writeSnapshot(10, 40);
    const QList<UserDayRank> list =
        RankTabRules::weekRankList(kToday, {day(2, 7, 70), day(6, 3, 30)}, TodayRankSnapshot::read());
    ASSERT_EQ(list.size(), 7);
    for (int back = 0; back < 7; ++back)
        EXPECT_EQ(list[back].rankTime, midnight(back)) << back;
    EXPECT_EQ(list[0].rank, 10);
    EXPECT_EQ(list[0].total, 40);
    EXPECT_EQ(list[2].rank, 7);
    EXPECT_EQ(list[2].total, 70);
    EXPECT_EQ(list[6].rank, 3);
    EXPECT_EQ(list[1].total, 0);

    // Yesterday's snapshot is not today's place.
    writeSnapshot(10, 40, 0, kNow.addDays(-1));
    EXPECT_EQ(RankTabRules::weekRankList(kToday, {}, TodayRankSnapshot::read())[0].total, 0);
}

// Rows keep their input order, and only the first nine matching ones are kept: the ninth of ten is
// the last name in the table entries used. An empty table matches nothing.
TEST(RankViewControllerRules, ProvinceListTakesNamesInsideTheRegionTableUpToNine)
{
    const QStringList table{"北京", "上海", "广东", "广西", "湖南", "湖北", "河南", "河北", "山东", "山西", "黑龙江"};
    QList<Province_Rank> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(province(table[i], 10 + i));
    EXPECT_EQ(RankTabRules::provinceList(ten, table).size(), 9);
    EXPECT_EQ(names(RankTabRules::provinceList(ten, table)).last(), "山东");

    const QList<Province_Rank> rows{province("龙江", 50), province("黑龙江省", 60), province("", 70),
                                    province("广东", 80)};
    // A part of a name matches; more than the name, or no name, does not.
    EXPECT_EQ(names(RankTabRules::provinceList(rows, table)), (QStringList{"龙江", "广东"}));
    EXPECT_TRUE(RankTabRules::provinceList(rows, {}).isEmpty());
}

// On a tie, the first row in list order is named: the first of the two at 90 as champion and the
// first of the two at 20 as laggard. An empty list gives an empty tip.
TEST(RankViewControllerRules, ProvinceTipNamesTheFirstChampionAndLaggard)
{
    const QStringList table{"广东", "北京", "上海", "西藏"};
    const QList<ProvinceDayRank> tie =
        RankTabRules::provinceList({province("广东", 90), province("北京", 90), province("西藏", 20),
                                    province("上海", 20)},
                                   table);
    EXPECT_EQ(RankTabRules::provinceTip(tie), "祝贺广东获得冠军，今天西藏朋友请加油!");
    EXPECT_EQ(RankTabRules::provinceTip({}), "");
}

// The digits are the percent beaten, (total − rank)/total: 10 of 40 gives 75, so tens 7 and ones
// 5. The tip is "ahead" only above 50%, so 50 of 100 is behind and 49 of 100 (51%) is ahead. The
// distance uses the 321 steps written with the snapshot. An old snapshot, a rank above its total,
// or a total of 0 gives an empty tip, empty distance and no digits.
TEST(RankViewControllerRules, TodayRowFollowsTheSnapshot)
{
    fixClock();
    struct Case
    {
        const char *name;
        qint32 rank, total;
        QDateTime when;
        const char *tip;
        std::optional<int> tens, ones;
    };
    const Case cases[] = {
        {"10 of 40", 10, 40, kNow, "今天已经步入先行行列", 7, 5},
        {"3 of 3", 3, 3, kNow, "今天已经落后了", 0, 0},
        {"50 %", 50, 100, kNow, "今天已经落后了", 5, 0},
        {"51 %", 49, 100, kNow, "今天已经步入先行行列", 5, 1},
        {"an old snapshot", 1, 10, kNow.addDays(-1), "", std::nullopt, std::nullopt},
        {"rank beyond the total", 11, 10, kNow, "", std::nullopt, std::nullopt},
        {"no total", 0, 0, kNow, "", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSnapshot(c.rank, c.total, 321, c.when);
        const RankTabRules::TodayRow row = RankTabRules::todayRow(TodayRankSnapshot::read());
        EXPECT_EQ(row.tip, QString::fromUtf8(c.tip));
        EXPECT_EQ(row.distance, c.tens ? QStringLiteral("距离冠军还有321步") : QString());
        EXPECT_EQ(row.tens, c.tens);
        EXPECT_EQ(row.ones, c.ones);
    }
}
