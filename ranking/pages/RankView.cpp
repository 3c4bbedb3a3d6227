/*
 * Paints the week chart. It draws the white background, the cached grid lines and the fixed
 * pass-line text on every paint. Then, when there are at least two days, it draws the red polyline
 * with a dot per day, and each day's date and percent in a box placed by
 * RankChartGeometry::labelTop. initRankList stores the days, builds their texts at once, and drops
 * the cached points so the next paint rebuilds them. The label boxes are rebuilt on every paint
 * for labelRects().
 */
#include "ranking/pages/RankView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kRed = QColor::fromRgbF(0.86, 0.23, 0.1);
const QColor kLabelGrey = QColor::fromRgbF(0.55, 0.55, 0.55);
constexpr qreal kDot = 3;
constexpr int kFontSize = 10;

QFont boldFont()
{
    QFont font;
    font.setPixelSize(kFontSize);
    font.setBold(true);
    return font;
}

// Text whose top-left corner is at `at`, as the phone draws a string at a point.
void drawTextAt(QPainter &painter, const QPointF &at, const QString &text)
{
    // QPainter draws text from its baseline, so the font's ascent is added to `at.y()`.
    painter.drawText(QPointF(at.x(), at.y() + painter.fontMetrics().ascent()), text);
}

} // namespace

RankView::RankView(QWidget *parent)
    : QWidget(parent)
    , m_fixText(QStringLiteral("及格线60%"))
{
    // paintEvent fills the whole widget white first, so nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RankView::initRankList(const QList<UserDayRank> &rankList)
{
    m_rankList = rankList;
    // Dropping the cached points makes the next paint place them for the new days.
    m_ownLineList.clear();
    m_dayStrList = RankChartGeometry::dayTexts(rankList);
}

QList<QPointF> RankView::points() const
{
    QList<QPointF> out;
    for (const ExPoint &point : m_ownLineList)
        out.append(QPointF(point.startX, point.startY));
    return out;
}

void RankView::paintEvent(QPaintEvent *)
{
    // Cleared first, so an early return leaves no boxes from the last paint.
    m_labelRects.clear();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    // The grid is computed once from the size at the first paint and kept after that.
    if (m_lineList.isEmpty())
        m_lineList = RankChartGeometry::weekGrid(w, h);
    QColor grid = QColor::fromRgbF(0.5, 0.5, 0.5);
    grid.setAlphaF(0.5);
    painter.setPen(QPen(grid, 1));
    for (const ExLine &line : m_lineList)
        painter.drawLine(QPointF(line.startX, line.startY), QPointF(line.endX, line.endY));

    painter.setFont(boldFont());
    painter.setPen(QColor::fromRgbF(0.3, 0.3, 0.3));
    drawTextAt(painter, QPointF(0, RankChartGeometry::passLineY(h)), m_fixText);

    if (m_rankList.isEmpty())
        return;
    if (m_ownLineList.isEmpty())
        m_ownLineList = RankChartGeometry::weekPoints(m_rankList, w, h);
    // A single day gives neither a line nor dots nor labels.
    if (m_ownLineList.size() < 2)
        return;
    for (qsizetype i = 0; i < m_ownLineList.size(); ++i) {
        const ExPoint &point = m_ownLineList[i];
        // The list runs newest first, so the last index is the oldest day. Its dot is grey, it
        // starts no segment, and every other point draws a segment to the next, older, point.
        const bool oldest = i == m_ownLineList.size() - 1;
        if (!oldest) {
            const ExPoint &next = m_ownLineList[i + 1];
            painter.setPen(QPen(kRed, 1));
            painter.drawLine(QPointF(point.startX, point.startY), QPointF(next.startX, next.startY));
        }
        // Each dot is a kDot-square centred on its point, for example 1.5 either side for 3.
        painter.fillRect(QRectF(point.startX - kDot / 2, point.startY - kDot / 2, kDot, kDot),
                         oldest ? kLabelGrey : kRed);
    }
    // Each day's date and percent stand where the line leaves them room.
    painter.setPen(kLabelGrey);
    const QFontMetricsF metrics(painter.font());
    // The percent line sits this far below the date line within one label box.
    constexpr int kPercentBelow = RankChartGeometry::kLabelPercentY - RankChartGeometry::kLabelTimeY;
    for (qsizetype i = 0; i < m_ownLineList.size(); ++i) {
        // value() gives an empty DayText when there are fewer texts than points, so the label is
        // blank rather than out of range.
        const DayText text = m_dayStrList.value(i);
        const qreal x = m_ownLineList[i].startX - RankChartGeometry::kLabelOffsetX;
        // The box is as wide as the wider of the two texts and as high as the offset plus one
        // line. Example: an offset of 12 with a 13-high font gives 25.
        const qreal width = std::max(metrics.horizontalAdvance(text.time), metrics.horizontalAdvance(text.percent));
        const qreal height = kPercentBelow + metrics.height();
        // labelTop gets every point and the box's horizontal span and height, and returns the top
        // at which this day's date and percent are drawn.
        const qreal top = RankChartGeometry::labelTop(m_ownLineList, x, x + width, height, h);
        drawTextAt(painter, QPointF(x, top), text.time);
        drawTextAt(painter, QPointF(x, top + kPercentBelow), text.percent);
        m_labelRects.append(QRectF(x, top, width, height));
    }
}
