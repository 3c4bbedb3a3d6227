/*
 * Exercises DateByItemView as a widget on a 375 x 667 page. It covers the turned layout, how taps
 * on a row reach a ChartViewDelegate and move the highlight, that data set after the first show is
 * ignored, and sideways scrolling through a month by dragging. Points are given in chart
 * coordinates and mapped to the widget through widgetPoint, so the tests hold whatever the turn
 * does to the axes.
 */
#include "ui/ChartViewDelegate.h"
#include "ui/DateByItemView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records every tag the chart reports together with the bar that was highlighted at that moment.
// This shows the delegate is told before the highlight changes.
struct RecordingDelegate : ChartViewDelegate
{
    QList<int> tags;
    const DateByItemView *chart = nullptr;
    QList<int> highlightedWhenTold;
    void didClickedButton(int tag) override
    {
        tags.append(tag);
        highlightedWhenTold.append(chart->highlightedBar());
    }
};

class DateByItemViewTaps : public testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        page->resize(375, 667);
        chart = new DateByItemView(QRect(100, -20, 187, 467), page.get());
        delegate.chart = chart;
        chart->setDelegate(&delegate);
        // Five bars are set. The second value, 2000, is the largest and so gets the full 180
        // points.
        chart->setDataArray({"3/5", "3/4", "3/3", "3/2", "3/1"}, {100, 2000, 50, 0, 1000});
        chart->setTurnedCounterClockwise(true);
        page->show();
    }

    // Taps a bar's row beside its bar, where only the row's button is.
    void tapRow(int index)
    {
        // kBarX + 185 lies inside the 190-point row but past the bar for most values, and + 15 is
        // the middle of the 30-point row.
        const QPointF point = chart->widgetPoint({DateBarChart::kBarX + 185, DateBarChart::rowY(index) + 15.0});
        QTest::mouseClick(chart, Qt::LeftButton, {}, point.toPoint());
    }

    std::unique_ptr<QWidget> page;
    DateByItemView *chart = nullptr;
    RecordingDelegate delegate;
};

TEST_F(DateByItemViewTaps, TurnedChartStandsItsBarsLeftToRight)
{
    ASSERT_TRUE(chart->isDrawn());
    // The 187 x 467 frame turned about its centre, reaching 43 points higher
    // for the rows that pass its width.
    EXPECT_EQ(chart->geometry(), QRect(-40, 77, 467, 230));
    // Bars follow one another to the right and grow upwards from one baseline.
    const QPointF first = chart->widgetPoint(DateBarChart::rowRect(0).center());
    const QPointF second = chart->widgetPoint(DateBarChart::rowRect(1).center());
    EXPECT_LT(first.x(), second.x());
    EXPECT_EQ(first.y(), second.y());
    EXPECT_LT(chart->widgetPoint({DateBarChart::kBarX + 180.0, 0}).y(), chart->widgetPoint({DateBarChart::kBarX, 0}).y());
    // Bar 1 holds the largest value, so it has the full length.
    EXPECT_EQ(chart->chart().barLength(1), 180);
}

TEST_F(DateByItemViewTaps, AnotherBarMovesTheHighlight)
{
    tapRow(1);
    tapRow(4);
    // Tags are the bar index plus one, so rows 1 and 4 report 2 and 5.
    EXPECT_EQ(delegate.tags, QList<int>({2, 5}));
    // The delegate hears of each tap before the highlight moves.
    EXPECT_EQ(delegate.highlightedWhenTold, QList<int>({-1, 1}));
    // Only the last bar tapped keeps the highlight colour.
    EXPECT_EQ(chart->barColor(1), DateByItemView::kBarColor);
    EXPECT_EQ(chart->barColor(4), DateByItemView::kHighlightedBarColor);
    EXPECT_EQ(chart->barColor(4), QColor(118, 207, 244));
}

TEST_F(DateByItemViewTaps, SecondTapClearsTheBar)
{
    tapRow(4);
    EXPECT_EQ(chart->highlightedBar(), 4);
    tapRow(4);
    EXPECT_EQ(delegate.tags, QList<int>({5, 5}));
    EXPECT_EQ(chart->highlightedBar(), -1);
    // Once cleared, bar 4 is back to the plain bar colour.
    EXPECT_EQ(chart->barColor(4), QColor(50, 143, 222));
}

TEST_F(DateByItemViewTaps, TheGapAndTheLabelSelectNothing)
{
    // (60, 37) falls in the gap between rows 0 and 1, and (20, 20) falls on the first label.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->widgetPoint({60, 37}).toPoint());
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->widgetPoint({20, 20}).toPoint());
    EXPECT_TRUE(delegate.tags.isEmpty());
}

TEST_F(DateByItemViewTaps, DataSetAfterTheFirstShowIsNotDrawn)
{
    chart->setDataArray({"x"}, {1});
    chart->hide();
    chart->show();
    // The chart still holds the five bars from setup, since hiding and showing it again does not
    // take up the new data.
    EXPECT_EQ(chart->chart().count(), 5);
}

TEST(DateByItemViewScroll, AMonthScrollsSidewaysByDragging)
{
    QWidget page;
    page.resize(375, 667);
    auto *chart = new DateByItemView(QRect(100, -20, 187, 467), &page);
    QStringList labels;
    QVariantList values;
    for (int i = 0; i < 31; ++i) {
        labels.append(QString::number(i));
        values.append(i * 100);
    }
    chart->setDataArray(labels, values);
    chart->setTurnedCounterClockwise(true);
    page.show();
    // 1230 points of content in a 457-point area, opened at its end.
    EXPECT_EQ(chart->maximumOffset(), 1230 - 457);
    EXPECT_EQ(chart->contentOffset(), chart->maximumOffset());

    // Dragging right brings the first bars into view; a drag taps nothing.
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(100, 100));
    // The move carries the left button as held, so the chart treats it as part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 100), chart->mapToGlobal(QPointF(400, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(400, 100));
    // A 300-point drag to the right lowers the offset by 300, toward the start.
    EXPECT_EQ(chart->contentOffset(), chart->maximumOffset() - 300);
    EXPECT_EQ(chart->highlightedBar(), -1);
}

} // namespace
