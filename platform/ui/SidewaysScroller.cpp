/*
 * Watches every event in the application and turns sideways drags and wheel turns over one scroll
 * area into changes of its horizontal scroll bar. A press inside the area starts the DragTracker
 * and is passed on. Once a move makes it a drag, the pressed widget gets a release far away, later
 * moves scroll the area and are swallowed, and the final release is swallowed too. m_takingPress
 * keeps that release out of this filter. A wheel turn is swallowed only when the bar moved.
 */
#include "platform/ui/SidewaysScroller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

namespace {

// Where a taken press is released: outside any widget, so that none takes it as a tap.
const QPointF kFarAway(-100000, -100000);
constexpr int kWheelNotch = 120;

} // namespace

SidewaysScroller::SidewaysScroller(QAbstractScrollArea *area)
    : QObject(area)
    , m_area(area)
    , m_drag(Qt::Horizontal, QGuiApplication::styleHints()->startDragDistance())
{
    m_drag.setAxisMustLead(true);
    // Presses land on the widgets inside the area and are theirs until the
    // finger drags, so the application's events are watched.
    qApp->installEventFilter(this);
}

SidewaysScroller::~SidewaysScroller()
{
    // Removing the filter stops the application calling into a destroyed object.
    qApp->removeEventFilter(this);
}

bool SidewaysScroller::isInside(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // After the area is destroyed the QPointer is null, and nothing counts as inside.
    return widget && m_area && (widget == m_area || m_area->isAncestorOf(widget));
}

bool SidewaysScroller::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Lets the release sent by takePress pass through without tracking it.
        return !m_takingPress && mouse(watched, static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return isInside(watched) && m_area->isVisible() && wheel(static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

bool SidewaysScroller::mouse(QObject *watched, QMouseEvent *event)
{
    const QPointF point = event->globalPosition();
    const qint64 ms = qint64(event->timestamp());
    if (event->type() == QEvent::MouseButtonPress) {
        // A press passed on to the parents of its widget is the same press.
        const bool again = m_drag.isPressed() && point == m_drag.pressPoint();
        if (event->button() == Qt::LeftButton && isInside(watched) && m_area->isVisible()) {
            if (!again)
                m_drag.press(point, ms);
        } else if (!again) {
            // A press elsewhere, or with another button, drops any press being tracked.
            m_drag.cancel();
        }
        // Presses are never swallowed, so the widget under the finger still gets them.
        return false;
    }
    if (!m_drag.isPressed())
        return false;
    if (event->type() == QEvent::MouseMove) {
        const bool wasDragging = m_drag.isDragging();
        const qreal dx = m_drag.move(point, ms);
        // Below the drag distance, moves go to the widgets as usual.
        if (!m_drag.isDragging())
            return false;
        if (!wasDragging)
            takePress(watched, *event);
        // The content follows the finger, so the bar moves the other way: a finger 10 to the right
        // lowers the value by 10.
        scrollBy(-qRound(dx));
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    const bool dragged = m_drag.isDragging();
    m_drag.release(ms);
    // A release after a drag is swallowed; a plain tap's release reaches the widget.
    return dragged;
}

void SidewaysScroller::takePress(QObject *watched, const QMouseEvent &move)
{
    m_takingPress = true;
    // The same far point is given as both local and global position. No buttons remain held after
    // it.
    QMouseEvent away(QEvent::MouseButtonRelease, kFarAway, kFarAway, Qt::LeftButton, Qt::NoButton, move.modifiers());
    QCoreApplication::sendEvent(watched, &away);
    m_takingPress = false;
}

void SidewaysScroller::scrollBy(int points)
{
    if (m_area)
        m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->value() + points);
}

bool SidewaysScroller::wheel(QWheelEvent *event)
{
    QScrollBar *bar = m_area->horizontalScrollBar();
    int points = 0;
    if (!event->pixelDelta().isNull()) {
        const QPoint delta = event->pixelDelta();
        points = -(delta.x() != 0 ? delta.x() : delta.y());
    } else {
        const QPoint angle = event->angleDelta();
        const int turn = angle.x() != 0 ? angle.x() : angle.y();
        // One notch (angle 120) with 3 lines and a single step of 20 gives -60, so turning up or
        // right moves the content back toward its start. Sideways movement is used before
        // vertical, for pixel deltas as well.
        points = -turn * QApplication::wheelScrollLines() * bar->singleStep() / kWheelNotch;
    }
    const int before = bar->value();
    bar->setValue(before + points);
    // At an end the value does not change, so the event is not consumed and reaches what lies
    // behind.
    if (bar->value() == before)
        return false;
    event->accept();
    return true;
}
