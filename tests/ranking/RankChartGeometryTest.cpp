/*
 * Tests RankChartGeometry's pixel layout for the weekly rank line chart and the province bar
 * chart. Each assertion pins a number derived from the given width and height. rankOf and level
 * build just the fields the geometry reads.
 */
#include "ranking/RankChartGeometry.h"
#include "tests/ranking/RankingFixtures.h"

#include <gtest/gtest.h>

using namespace RankingFixtures;

namespace {

UserDayRank rankOf(qint64 rank, qint64 total, qint64 rankTime = 0)
{
    UserDayRank day;
    day.rank = rank;
    day.total = total;
    day.rankTime = rankTime;
    return day;
}

ProvinceDayRank level(qint64 activeLevel)
{
    ProvinceDayRank province;
    province.activeLevel = activeLevel;
    return province;
}

} // namespace

TEST(WeekRankChart, GridAndPointsOfTheChartsNumbers)
{
    // The six verticals sit at k·320/7 cut to whole pixels: 45.71→45, 91.43→91, 182.86→182,
    // 274.29→274.
    const QList<ExLine> grid = RankChartGeometry::weekGrid(320, 150);
    ASSERT_EQ(grid.size(), 9);
    EXPECT_EQ(grid[1].startY, 149);
    EXPECT_EQ(grid[2].startY, 60);
    const double verticals[] = {45, 91, 137, 182, 228, 274};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(grid[3 + k].startX, verticals[k]);
        EXPECT_EQ(grid[3 + k].endY, 150);
    }

    // Point i's x is the centre of column 6 − i, with columns 320/7 wide, so today is at 320 −
    // 320/14 = 297.14. Its y is rank/total·150: 1/100→1.5, 40/100→60, 100/100→150. A total of 0 is
    // placed at 149.
    QList<UserDayRank> week{rankOf(1, 100), rankOf(40, 100), rankOf(100, 100), rankOf(5, 0),
                            rankOf(1, 1),   rankOf(1, 1),    rankOf(120, 100)};
    const QList<ExPoint> points = RankChartGeometry::weekPoints(week, 320, 150);
    ASSERT_EQ(points.size(), 7);
    EXPECT_NEAR(points[0].startX, 297.14, 0.01);
    EXPECT_NEAR(points[6].startX, 22.86, 0.01);
    EXPECT_FLOAT_EQ(points[0].startY, 1.5);
    EXPECT_FLOAT_EQ(points[1].startY, 60);
    EXPECT_FLOAT_EQ(points[2].startY, 150);
    EXPECT_FLOAT_EQ(points[3].startY, 149);
    EXPECT_GT(points[6].startY, 150); // a rank beyond its total lies under the chart
}

TEST(WeekRankChart, LabelsGiveTheDateAndTheBeatenPercent)
{
    // Fixed clock, so midnight(0) formats as the fixture's date.
    fixClock();
    // The percent beaten is (total − rank)/total: (40 − 10)/40 gives 75%, (100 − 120)/100 gives
    // −20%, and a total of 0 gives 0%.
    const QList<DayText> texts = RankChartGeometry::dayTexts(
        {rankOf(10, 40, midnight(0)), rankOf(3, 0, midnight(1)), rankOf(120, 100, midnight(2))});
    EXPECT_EQ(texts[0].time, "03/09");
    EXPECT_EQ(texts[0].percent, "75%");
    EXPECT_EQ(texts[1].time, "03/08");
    EXPECT_EQ(texts[1].percent, "0%");
    EXPECT_EQ(texts[2].percent, "-20%");
}

TEST(ProvinceRankChart, BarsStripAndLabelsOfTheChartsNumbers)
{
    QList<ProvinceDayRank> nine;
    for (int i = 0; i < 9; ++i)
        nine.append(level(50));
    // Bars have 5-pixel gaps: width (320 − 8·5)/9 = 31.11, and bar 8 starts at 8·36.11 = 288.89,
    // ending at the right edge.
    const QList<ExRectF> bars = RankChartGeometry::provinceBars(nine, 320, 100);
    ASSERT_EQ(bars.size(), 9);
    EXPECT_NEAR(bars[0].width, 31.11, 0.01);
    EXPECT_NEAR(bars[8].startX, 288.89, 0.01);

    // Bars stand on y 80 (the strip's top) with a height of level/100·65. Level 50 gives 32.5, so
    // the top is 47.5 and the value label 10 above at 37.5. Level 0 has height 0 and its label
    // sits at 70.
    const QList<ExRectF> two = RankChartGeometry::provinceBars({level(50), level(0)}, 320, 100);
    EXPECT_FLOAT_EQ(two[0].startY, 47.5);
    EXPECT_FLOAT_EQ(two[0].startY + two[0].height, 80);
    EXPECT_FLOAT_EQ(RankChartGeometry::provinceValueY(two[0]), 37.5);
    EXPECT_FLOAT_EQ(two[1].height, 0);
    EXPECT_FLOAT_EQ(RankChartGeometry::provinceValueY(two[1]), 70);

    // A single bar spans the whole width, and level 100 reaches y 15.
    const QList<ExRectF> one = RankChartGeometry::provinceBars({level(100)}, 320, 100);
    EXPECT_FLOAT_EQ(one[0].width, 320);
    EXPECT_FLOAT_EQ(one[0].startY, 15);
    EXPECT_TRUE(RankChartGeometry::provinceBars({}, 320, 100).isEmpty());

    // The name strip is the bottom 20 pixels, and names are drawn 5 below its top.
    const ExRectF strip = RankChartGeometry::provinceStrip(320, 100);
    EXPECT_EQ(strip.startY, 80);
    EXPECT_EQ(strip.height, 20);
    EXPECT_EQ(RankChartGeometry::provinceNameY(100), 85);
}
