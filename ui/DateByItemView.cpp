/*
 * Shows a bar chart that scrolls along one axis and can be turned a quarter turn, and maps points
 * between chart, content and widget coordinates. setDataArray only stores the data. On the first
 * show, draw builds the DateBarChart and scrolls to the end; paintEvent draws nothing before that.
 * All painting and hit testing go through chartTransform, with the content shifted by kContentTop
 * minus the scroll offset. Presses are measured along the chart's y axis: past the drag threshold
 * they scroll, otherwise the release picks the bar under it, tells the delegate and updates the
 * selection.
 */
#include "ui/DateByItemView.h"

#include "ui/ChartViewDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr qreal kShadowOpacity = 0.2;

} // namespace

DateByItemView::DateByItemView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(frame);
}

void DateByItemView::setDataArray(const QStringList &labels, const QVariantList &values)
{
    m_inputLabels = labels;
    m_inputValues = values;
}

void DateByItemView::setTurnedCounterClockwise(bool turned)
{
    m_turned = turned;
    // The overhang is how far paintedWidth exceeds the frame; e.g. a frame of (10, 20, 200, 400)
    // with a painted width of 260 gives 60, so the upright widget becomes (10, 20, 260, 400).
    const int overhang = paintedWidth() - m_frame.width();
    if (!turned) {
        setGeometry(m_frame.adjusted(0, 0, overhang, 0));
        return;
    }
    // Turning about the centre swaps the frame's width and height on screen;
    // the rows' overhang then reaches above the frame.
    const QPointF centre = QRectF(m_frame).center();
    // In the same example turned, the centre (110, 220) gives x = 110 − 200 = −90 and y = 220 −
    // 100 − 60 = 60, and the widget is 400 × 260.
    setGeometry(int(centre.x() - m_frame.height() / 2.0), int(centre.y() - m_frame.width() / 2.0) - overhang,
                m_frame.height(), paintedWidth());
}

QTransform DateByItemView::chartTransform() const
{
    QTransform transform;
    if (m_turned) {
        // Rotating −90° and then shifting maps a chart point (x, y) to (y, paintedWidth − x): with
        // a painted width of 260, (100, 20) lands at (20, 160), so bars grow upward and the scroll
        // axis runs left to right.
        transform.translate(0, paintedWidth());
        transform.rotate(-90);
    }
    return transform;
}

int DateByItemView::paintedWidth() const
{
    return std::max(m_frame.width(), DateBarChart::kBarX + DateBarChart::kRowTapWidth);
}

QRect DateByItemView::scrollRect() const
{
    return {0, 0, m_frame.width(), m_frame.height() - m_frame.y() - DateBarChart::kScrollBottomMargin};
}

qreal DateByItemView::maximumOffset() const
{
    // Content shorter than the scrolling area gives 0, so it cannot scroll; e.g. content 900 high
    // in a 300-high area allows offsets 0 to 600.
    return std::max(0, m_chart.contentHeight() - scrollRect().height());
}

void DateByItemView::setContentOffset(qreal offset)
{
    // Every offset, whether from drags, the wheel or callers, is clamped here, so painting and hit
    // testing only see values from 0 to maximumOffset.
    m_offset = std::clamp(offset, 0.0, maximumOffset());
    update();
}

QPointF DateByItemView::widgetPoint(QPointF contentPoint) const
{
    return chartTransform().map(contentPoint + QPointF(0, DateBarChart::kContentTop - m_offset));
}

QPointF DateByItemView::contentPoint(QPointF widgetPoint) const
{
    // The inverse of widgetPoint: it undoes the turn, then the content shift, so
    // contentPoint(widgetPoint(p)) gives p back.
    return chartTransform().inverted().map(widgetPoint) - QPointF(0, DateBarChart::kContentTop - m_offset);
}

QColor DateByItemView::barColor(int index) const
{
    return index == m_selection.highlighted() ? kHighlightedBarColor : kBarColor;
}

void DateByItemView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // draw runs once, on the first show; later shows keep the chart built then.
    if (!m_drawn)
        draw();
}

void DateByItemView::draw()
{
    m_drawn = true;
    m_chart = DateBarChart(m_inputLabels, m_inputValues, m_longestBar);
    // The chart opens scrolled to the end of its content.
    setContentOffset(maximumOffset());
}

void DateByItemView::paintEvent(QPaintEvent *)
{
    if (!m_drawn)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(chartTransform());
    // The clip is set after the transform, so it is in chart coordinates and keeps rows from
    // painting outside the scrolling area.
    painter.setClipRect(QRect(0, 0, paintedWidth(), scrollRect().height()));
    painter.translate(0, DateBarChart::kContentTop - m_offset);
    QFont labelFont;
    labelFont.setPixelSize(kLabelFontSize);
    painter.setFont(labelFont);
    for (int i = 0; i < m_chart.count(); ++i) {
        const QRectF label = DateBarChart::labelRect(i);
        painter.save();
        // The label turns the other way, so it reads upright once the chart is turned.
        painter.translate(label.center());
        if (m_turned)
            painter.rotate(90);
        painter.setPen(kLabelColor);
        painter.drawText(QRectF(-label.width() / 2, -label.height() / 2, label.width(), label.height()),
                         Qt::AlignCenter, m_chart.labels().at(i));
        painter.restore();

        const QRect bar = m_chart.barRect(i);
        // A row whose bar has no width keeps its label but gets no bar or shadow.
        if (bar.width() <= 0)
            continue;
        QColor shadow(Qt::black);
        shadow.setAlphaF(kShadowOpacity);
        // The shadow is the bar moved one unit along the chart's y axis and is painted first, so
        // the bar covers all but its edge.
        painter.fillRect(bar.translated(0, 1), shadow);
        painter.fillRect(bar, barColor(i));
    }
}

void DateByItemView::showValue(int index)
{
    // The delegate gets a one-based number (index 0 gives 1), and it is told before the selection
    // changes.
    if (m_delegate)
        m_delegate->didClickedButton(index + 1);
    m_selection.tap(index);
    update();
}

void DateByItemView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_dragging = false;
    // The press is kept in chart coordinates, so the drag distance is measured along the scroll
    // axis whether or not the chart is turned.
    m_pressChart = chartTransform().inverted().map(event->position());
    m_pressOffset = m_offset;
}

void DateByItemView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF chartPoint = chartTransform().inverted().map(event->position());
    const qreal delta = chartPoint.y() - m_pressChart.y();
    // Once past kDragThreshold, the press stays a drag until release, even if it moves back.
    if (std::abs(delta) >= kDragThreshold)
        m_dragging = true;
    if (m_dragging)
        setContentOffset(m_pressOffset - delta);
}

void DateByItemView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && !m_dragging;
    m_pressed = false;
    if (!tap || !m_drawn)
        return;
    const QPointF chartPoint = chartTransform().inverted().map(event->position());
    // Releases outside the scrolling area along the scroll axis are ignored, since rows are
    // clipped there.
    if (chartPoint.y() < 0 || chartPoint.y() >= scrollRect().height())
        return;
    const int index = m_chart.barAt(contentPoint(event->position()));
    // barAt gives a negative index when no row is under the point.
    if (index >= 0)
        showValue(index);
}

void DateByItemView::wheelEvent(QWheelEvent *event)
{
    // Either wheel scrolls the one scrolling direction.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 8 : event->pixelDelta();
    // Without pixel deltas, angleDelta is in eighths of a degree and is divided by 8, so a
    // standard notch of 120 scrolls 15 pixels; vertical movement is used if there is any, else
    // horizontal, and a positive delta lowers the offset.
    setContentOffset(m_offset - (delta.y() != 0 ? delta.y() : delta.x()));
    event->accept();
}
