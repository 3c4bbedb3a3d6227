#include "ranking/pages/RankView.h"

#include <QImage>
#include <QLineF>

#include <gtest/gtest.h>

namespace {

UserDayRank rankOf(qint64 rank, qint64 total)
{
    UserDayRank day;
    day.rank = rank;
    day.total = total;
    return day;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 120 && qBlue(pixel) < 100;
}

// Whether a segment (the line between two days) runs through a rectangle.
bool crosses(const QPointF &from, const QPointF &to, const QRectF &rect)
{
    constexpr int kSteps = 200;
    for (int s = 0; s <= kSteps; ++s) {
        if (rect.contains(from + (to - from) * (double(s) / kSteps)))
            return true;
    }
    return false;
}

} // namespace

// A day high in the ranking has its point where the labels stand by
// default: the labels step aside, so the line and the dots never run
// through a date or a percentage, whatever the neighbouring days are.
TEST(RankView, TheLineAndTheDotsNeverRunThroughTheLabels)
{
    const struct
    {
        const char *name;
        QList<UserDayRank> week;
    } cases[] = {
        {"every day at 85 %", QList<UserDayRank>(7, rankOf(15, 100))},
        {"high and low days in turn",
         {rankOf(10, 100), rankOf(70, 100), rankOf(18, 100), rankOf(2, 100), rankOf(90, 100), rankOf(12, 100),
          rankOf(1, 100)}},
        {"the best place every day", QList<UserDayRank>(7, rankOf(1, 100))},
        {"one high day among low ones",
         {rankOf(80, 100), rankOf(80, 100), rankOf(8, 100), rankOf(80, 100), rankOf(0, 0), rankOf(80, 100),
          rankOf(80, 100)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RankView chart;
        chart.resize(375, 150);
        chart.initRankList(c.week);
        const QImage drawn = chart.grab().toImage();
        const QList<QRectF> labels = chart.labelRects();
        const QList<QPointF> points = chart.points();
        ASSERT_EQ(labels.size(), 7);
        ASSERT_EQ(points.size(), 7);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QRectF label = labels[i];
            EXPECT_TRUE(QRectF(chart.rect()).contains(label)) << "label " << i << " stays inside the chart";
            for (qsizetype k = 0; k + 1 < points.size(); ++k)
                EXPECT_FALSE(crosses(points[k], points[k + 1], label)) << "segment " << k << " through label " << i;
            for (const QPointF &point : points)
                EXPECT_FALSE(label.intersects(QRectF(point - QPointF(1.5, 1.5), QSizeF(3, 3))));
            // And what is drawn agrees: no red in a label's box.
            const QRect box = label.toAlignedRect() & drawn.rect();
            int red = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    red += isRed(drawn.pixel(x, y));
            EXPECT_EQ(red, 0) << "label " << i;
        }
    }
}

// Days low in the ranking keep their labels at the top of their columns.
TEST(RankView, LabelsOfLowDaysStayAtTheTop)
{
    RankView chart;
    chart.resize(375, 150);
    chart.initRankList(QList<UserDayRank>(7, rankOf(50, 100)));
    chart.grab();
    for (const QRectF &label : chart.labelRects())
        EXPECT_EQ(label.top(), 10);
}
