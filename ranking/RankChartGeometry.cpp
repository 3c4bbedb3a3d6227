/*
 * Turns chart sizes and rank data into drawing geometry for the Ranking tab. The week chart gets
 * its grid, one point per day, label tops placed clear of the drawn line, and date and percent
 * texts. The province chart gets its name strip, one bar per province and the heights of the names
 * and values. Every function is static and keeps no state. labelTop expects the points that
 * weekPoints produced, so that label placement and the line agree.
 */
#include "ranking/RankChartGeometry.h"

#include "platform/core/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <utility>

QList<ExLine> RankChartGeometry::weekGrid(int width, int height)
{
    const double w = width;
    const double pass = passLineY(height);
    // The bottom edge sits at height - 1 so that it stays inside a chart exactly `height` points
    // tall.
    QList<ExLine> lines{{0, 0, w, 0}, {0, double(height - 1), w, double(height - 1)}, {0, pass, w, pass}};
    for (int k = 1; k < kWeekColumns; ++k) {
        // Integer division truncates each column edge: width 350 puts verticals at 50, 100, …,
        // 300, and width 351 puts the first one at 351 / 7 = 50 as well.
        const double x = k * width / kWeekColumns;
        lines.append({x, 0, x, double(height)});
    }
    return lines;
}

int RankChartGeometry::passLineY(int height)
{
    // Integer arithmetic: height 200 gives 80, and height 201 also gives 402 / 5 = 80.
    return 2 * height / 5;
}

QList<ExPoint> RankChartGeometry::weekPoints(const QList<UserDayRank> &days, int width, int height)
{
    QList<ExPoint> points;
    const float w = float(width);
    const float column = w / kWeekColumns;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const UserDayRank &day = days[i];
        // Index 0 is the newest day and goes to the rightmost column's centre. With width 350 the
        // column is 50, so i = 0 gives x = 325 and i = 6 gives x = 25.
        const float x = w - column * float(i) - column * 0.5f;
        // This equals height * rank / total, so a better rank sits higher. Height 200, rank 30 and
        // total 100 give y = 60. A total of 0 avoids the division and drops the point onto the
        // bottom edge.
        const float y = day.total != 0 ? (float(height) / 100) * float(day.rank * 100) / float(day.total)
                                       : float(height - 1);
        points.append({x, y});
    }
    return points;
}

namespace {

// Each dot counts as a square reaching this far on every side of its point.
constexpr double kDotHalf = 1.5;

// The lowest and highest y of the line and its dots between two x.
std::pair<double, double> lineSpan(const QList<ExPoint> &points, double left, double right)
{
    // The start values are inverted so that a range with nothing in it comes back with top >
    // bottom, which labelTop reads as "no line here".
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    const auto take = [&](double y) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const ExPoint &a = points[i];
        // A dot counts when any part of its square overlaps [left, right], not only when its
        // centre does.
        if (a.startX + kDotHalf >= left && a.startX - kDotHalf <= right) {
            take(a.startY - kDotHalf);
            take(a.startY + kDotHalf);
        }
        if (i + 1 == points.size())
            break;
        const ExPoint &b = points[i + 1];
        // The segment is clipped to the overlap of its own x range and [left, right]. Because the
        // segment is straight, its extreme y values in that range lie at the two clipped ends.
        const double from = std::max(left, std::min(a.startX, b.startX));
        const double to = std::min(right, std::max(a.startX, b.startX));
        // Vertical segments are skipped to avoid dividing by zero in yAt. Their dots were already
        // taken above.
        if (from > to || a.startX == b.startX)
            continue;
        const auto yAt = [&](double x) { return a.startY + (b.startY - a.startY) * (x - a.startX) / (b.startX - a.startX); };
        take(yAt(from));
        take(yAt(to));
    }
    return {top, bottom};
}

} // namespace

double RankChartGeometry::labelTop(const QList<ExPoint> &points, double left, double right, double labelHeight,
                                   int height)
{
    // Plain copies: a lambda may not name a structured binding in every compiler we build with.
    const auto span = lineSpan(points, left, right);
    const double lineTop = span.first;
    const double lineBottom = span.second;
    // Nothing of the line lies between left and right, so the default position cannot collide with
    // anything.
    if (lineTop > lineBottom)
        return kLabelTimeY;
    const auto clear = [&](double top) {
        return top >= 0 && top + labelHeight <= height
            && (top + labelHeight + kLabelClearance <= lineTop || top >= lineBottom + kLabelClearance);
    };
    // The candidates are tried in order: the default, then just below the line's lowest point,
    // then just above its highest point. For example, with labelHeight 30, a line spanning y
    // 20..40 and height 200, the value 10 fails (43 > 20), so the label goes to 43. When no
    // candidate fits, the default is used even if it overlaps the line.
    const double candidates[] = {double(kLabelTimeY), lineBottom + kLabelClearance,
                                 lineTop - kLabelClearance - labelHeight};
    for (const double top : candidates) {
        if (clear(top))
            return top;
    }
    return kLabelTimeY;
}

QList<DayText> RankChartGeometry::dayTexts(const QList<UserDayRank> &days)
{
    QList<DayText> texts;
    // Dates follow the clock's time zone, so a day's midnight in rankTime formats as that same
    // day.
    const QTimeZone zone = Clock::now().timeZone();
    for (const UserDayRank &day : days) {
        DayText text;
        text.time = QDateTime::fromMSecsSinceEpoch(day.rankTime, zone).toString(QStringLiteral("MM/dd"));
        // The beaten share uses integer arithmetic: rank 30 of 100 gives "70%", and rank 1 of 3
        // gives 200 / 3 = "66%". A day without a total shows "0%".
        text.percent = day.total != 0 ? QStringLiteral("%1%").arg((day.total - day.rank) * 100 / day.total)
                                      : QStringLiteral("0%");
        texts.append(text);
    }
    return texts;
}

ExRectF RankChartGeometry::provinceStrip(int width, int height)
{
    return {0, double(height - kStripHeight), double(width), double(kStripHeight)};
}

QList<ExRectF> RankChartGeometry::provinceBars(const QList<ProvinceDayRank> &provinces, int width, int height)
{
    QList<ExRectF> bars;
    const qsizetype n = provinces.size();
    if (n == 0)
        return bars;
    // The margins go between bars only. With width 350 and 9 provinces each bar is (350 - 40) / 9
    // ≈ 34.4 wide.
    const float bar = float(width - kItemMargin * (n - 1)) / float(n);
    // One activity point in height. Height 235 leaves 200 points between the top and bottom bands,
    // so the unit is 2.
    const float unit = float(height - kBottomHeight - kTopHeight) / 100;
    for (qsizetype i = 0; i < n; ++i) {
        const float level = float(provinces[i].activeLevel);
        // Bars grow upward from the bottom band. With level 60 and unit 2 the bar starts at y = 95
        // and is 120 high, ending at 215 = height - kBottomHeight.
        bars.append({float(i) * (bar + kItemMargin), unit * (100 - level) + kTopHeight, bar, unit * level});
    }
    return bars;
}

double RankChartGeometry::provinceNameY(int height)
{
    // kBottomHeight / 2 is integer division, giving 10. Height 235 therefore puts the names at
    // 220.
    return (height - 5) - kBottomHeight / 2;
}

double RankChartGeometry::provinceValueY(const ExRectF &bar)
{
    // Values sit kValueGap points above their bar's top, so taller bars carry their value higher.
    return bar.startY - kValueGap;
}
