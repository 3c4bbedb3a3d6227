#pragma once

#include "ranking/ProvinceDayRank.h"
#include "ranking/UserDayRank.h"

#include <QList>
#include <QString>

struct ExLine
{
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
};

struct ExPoint
{
    double startX = 0;
    double startY = 0;
};

struct DayText
{
    QString time;
    QString percent;
};

struct ExRectF
{
    double startX = 0;
    double startY = 0;
    double width = 0;
    double height = 0;
};

// Where the week chart and the province chart draw, as functions of the
// data and the chart's size in points (truncated to whole points).
class RankChartGeometry
{
public:
    static constexpr int kWeekColumns = 7;
    static constexpr int kLabelTimeY = 10;
    static constexpr int kLabelPercentY = 25;
    static constexpr int kLabelOffsetX = 10;
    static constexpr double kLabelClearance = 3;
    static constexpr int kBottomHeight = 20;
    static constexpr int kTopHeight = 15;
    static constexpr int kItemMargin = 5;
    static constexpr int kStripHeight = 20;
    static constexpr int kValueGap = 10;

    // Week chart: the top and bottom edges, the pass line, six verticals.
    static QList<ExLine> weekGrid(int width, int height);
    // The pass line's height: 60 % of the users beaten.
    static int passLineY(int height);
    // One point per day, today in the rightmost column; a day without a
    // ranking lies on the bottom edge.
    static QList<ExPoint> weekPoints(const QList<UserDayRank> &days, int width, int height);
    // The top of a day's date and percent, `labelHeight` high between `left`
    // and `right`: at kLabelTimeY, unless the line or a dot passes there; then
    // just under the line, or just over it where under does not fit.
    static double labelTop(const QList<ExPoint> &points, double left, double right, double labelHeight, int height);
    // "MM/dd" of each day (rankTime in ms) and its beaten percent.
    static QList<DayText> dayTexts(const QList<UserDayRank> &days);

    // Province chart: the grey strip of the names and one bar per province.
    static ExRectF provinceStrip(int width, int height);
    static QList<ExRectF> provinceBars(const QList<ProvinceDayRank> &provinces, int width, int height);
    static double provinceNameY(int height);
    static double provinceValueY(const ExRectF &bar);
};
