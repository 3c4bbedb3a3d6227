/*
 * Table-driven checks of DateBarChart's geometry. They cover how the chart pairs values with
 * labels, how it picks the largest value and scales each bar so that value gets 180 points, its
 * row layout and hit-testing, and the toggling of DateBarSelection. CaseName labels each table
 * case by its `name`, so a failure reads by case.
 */
#include "ui/DateBarChart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Names each case of a table by its `name`.
struct CaseName
{
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

// One table row holds the input labels and values and the expected per-label values after padding
// or trimming. It also holds the expected index of the largest value, which is -1 when there is
// none, and the expected bar lengths.
struct ChartCase
{
    const char *name;
    QStringList labels;
    QVariantList values;
    QList<qint64> used;    // the values the chart draws, one per label
    int maxIndex;
    QList<qint64> lengths; // bar lengths in points

    friend void PrintTo(const ChartCase &c, std::ostream *os) { *os << c.name; }
};

class DateByItemViewGeometry : public testing::TestWithParam<ChartCase>
{
};

TEST_P(DateByItemViewGeometry, SplitsTheInputAndScalesTheLargestValueTo180)
{
    const ChartCase &c = GetParam();
    const DateBarChart chart(c.labels, c.values);
    EXPECT_EQ(chart.labels(), c.labels);
    EXPECT_EQ(chart.values(), c.used);
    EXPECT_EQ(chart.maxIndex(), c.maxIndex);
    QList<qint64> lengths;
    for (int i = 0; i < chart.count(); ++i)
        lengths.append(chart.barLength(i));
    EXPECT_EQ(lengths, c.lengths);
    // Each row takes 35 points and the content adds 145 more, so two labels give 215.
    EXPECT_EQ(chart.contentHeight(), 35 * int(c.labels.size()) + 145);
}

// Worked cases: 3 of a largest 7 gives 3 x 180 / 7 = 77.1, kept as 77. With equal maxima the first
// index wins, and 3 of 5 scales to 108. Missing values read 0, extra values are dropped, and "20x"
// is read as 20.
INSTANTIATE_TEST_SUITE_P(
    Activity, DateByItemViewGeometry,
    testing::Values(ChartCase{"HalfOfTheLargest", {"a", "b"}, {100, 50}, {100, 50}, 0, {180, 90}},
                    ChartCase{"TruncatedTowardZero", {"a", "b"}, {7, 3}, {7, 3}, 0, {180, 77}},
                    ChartCase{"FirstOfEqualMaxima", {"a", "b", "c"}, {3, 5, 5}, {3, 5, 5}, 1, {108, 180, 180}},
                    ChartCase{"AllZero", {"a", "b"}, {0, 0}, {0, 0}, 0, {0, 0}},
                    ChartCase{"MissingValuesReadZero", {"a", "b", "c"}, {5}, {5, 0, 0}, 0, {180, 0, 0}},
                    ChartCase{"ExtraValuesDropped", {"a"}, {1, 2, 3}, {1}, 0, {180}},
                    ChartCase{"StringsOfDigits", {"a", "b"}, {QStringLiteral("40"), QStringLiteral("20x")}, {40, 20},
                              0, {180, 90}},
                    // value x 180 overflows 32 bits here.
                    ChartCase{"BeyondThirtyTwoBits", {"a", "b"}, {20000000, 10000000}, {20000000, 10000000}, 0,
                              {180, 90}},
                    ChartCase{"Empty", {}, {}, {}, -1, {}}),
    CaseName());

TEST(DateByItemViewRows, ThirtyOneLabelsLayOutAMonth)
{
    QStringList labels;
    QVariantList values;
    for (int i = 0; i < 31; ++i) {
        labels.append(QString::number(i + 1));
        values.append(i);
    }
    const DateBarChart chart(labels, values);
    // 31 rows x 35 + 145 = 1230.
    EXPECT_EQ(chart.contentHeight(), 1230);
    // Row i starts at 35 x i + 5, so row 30 starts at 1055. The label sits at x 10 and the bar
    // begins at x 40.
    EXPECT_EQ(chart.barRect(30).topLeft(), QPoint(40, 1055));
    EXPECT_EQ(DateBarChart::labelRect(30), QRect(10, 1055, 30, 30));

    // A tap anywhere on a bar's 190-point row picks it, even beside a short bar.
    EXPECT_EQ(chart.barAt({41, 1056}), 30);
    EXPECT_EQ(chart.barAt({229, 1084}), 30);
    EXPECT_EQ(chart.barAt({45, 40 + 2}), 1);
    EXPECT_EQ(chart.barAt({45, 37}), -1);  // the gap between rows
    EXPECT_EQ(chart.barAt({20, 1060}), -1); // on the label
    // x 231 lies past the row's last point, 40 + 190 - 1 = 229.
    EXPECT_EQ(chart.barAt({231, 1060}), -1);
}

TEST(DateByItemViewRows, SelectionFollowsTheTaps)
{
    // Tapping the highlighted bar clears it. Tapping any other bar, or the same bar after
    // clearing, highlights that bar.
    DateBarSelection selection;
    EXPECT_EQ(selection.highlighted(), -1);
    selection.tap(1);
    EXPECT_EQ(selection.highlighted(), 1);
    selection.tap(4);
    EXPECT_EQ(selection.highlighted(), 4);
    selection.tap(4);
    EXPECT_EQ(selection.highlighted(), -1);
    selection.tap(4);
    EXPECT_EQ(selection.highlighted(), 4);
    selection.tap(4);
    selection.tap(2);
    EXPECT_EQ(selection.highlighted(), 2);
}

} // namespace
