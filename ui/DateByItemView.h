#pragma once

#include "ui/DateBarChart.h"

#include <QColor>
#include <QPointer>
#include <QTransform>
#include <QWidget>

class ChartViewDelegate;

// A scrolling bar chart of labelled whole numbers (DateBarChart), painted
// with QPainter. The pages show it turned a quarter turn counter-clockwise:
// the bars then stand on a common baseline, follow one another from left to
// right and the area scrolls sideways, each label upright below its bar.
//
// The chart takes its data when it is first shown; data set afterwards is not
// drawn (a page with new data makes a new chart). A tap on a bar's row tells
// the delegate, then highlights that bar and clears the one before; a second
// tap on a highlighted bar clears it.
class DateByItemView : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kBarColor = QColor(50, 143, 222);
    static inline const QColor kHighlightedBarColor = QColor(118, 207, 244);
    static inline const QColor kLabelColor = QColor(Qt::darkGray);
    static constexpr int kLabelFontSize = 10;

    // `frame` is the chart's own frame in its parent, before any turn.
    explicit DateByItemView(const QRect &frame, QWidget *parent = nullptr);

    void setDataArray(const QStringList &labels, const QVariantList &values);
    void setDelegate(ChartViewDelegate *delegate) { m_delegate = delegate; }
    // Turns the chart a quarter turn counter-clockwise about its frame's
    // centre (false: upright again); set before it is shown.
    void setTurnedCounterClockwise(bool turned);
    // The length of the largest value's bar (DateBarChart::kLongestBar unless
    // set); a page whose frame is narrower than the bars keeps them inside it.
    // Set before the chart is shown.
    void setLongestBar(int length) { m_longestBar = length; }

    bool isDrawn() const { return m_drawn; }
    const DateBarChart &chart() const { return m_chart; }
    int highlightedBar() const { return m_selection.highlighted(); }
    QColor barColor(int index) const;
    // How wide the chart paints: its frame, or more where the rows reach past
    // it (the longest bar and the tap rows do on a narrow chart), so that no
    // bar is cut.
    int paintedWidth() const;
    // The scrolling area in chart coordinates, and how far it is scrolled.
    QRect scrollRect() const;
    qreal contentOffset() const { return m_offset; }
    qreal maximumOffset() const;
    void setContentOffset(qreal offset);
    // Where a point of the content is on the widget (taps, tests).
    QPointF widgetPoint(QPointF contentPoint) const;
    QPointF contentPoint(QPointF widgetPoint) const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void draw();
    void showValue(int index);
    // Chart coordinates to widget coordinates.
    QTransform chartTransform() const;

    QRect m_frame;
    bool m_turned = false;
    QStringList m_inputLabels;
    QVariantList m_inputValues;
    bool m_drawn = false;
    int m_longestBar = DateBarChart::kLongestBar;
    DateBarChart m_chart;
    DateBarSelection m_selection;
    ChartViewDelegate *m_delegate = nullptr;
    qreal m_offset = 0;
    // A press becomes a drag once it moves this far; a drag never taps.
    static constexpr qreal kDragThreshold = 6;
    QPointF m_pressChart;
    qreal m_pressOffset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
};
