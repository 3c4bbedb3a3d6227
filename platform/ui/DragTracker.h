#pragma once

#include <QPointF>
#include <QtGlobal>

#include <limits>

// Follows one press of a finger (or the mouse) along one axis, with no view
// attached: where it went down, when it has moved far enough to drag, how far
// each move drags, and how fast the finger went when it let go. The table,
// the paging view and the picker each keep one; positions are in points and
// times in milliseconds, on whatever clock the owner reads.
class DragTracker
{
public:
    // How long a finger held still before it lets go has stopped what it
    // dragged: the lists and the paging view flick nothing after it.
    static constexpr qint64 kStillFingerMs = 100;

    explicit DragTracker(Qt::Orientation axis = Qt::Vertical, qreal threshold = 0);

    // How far along the axis a press moves before it drags.
    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal points) { m_threshold = points; }
    // Whether a drag starts only when the press went further along the axis
    // than across it (a sideways pager under vertical lists).
    void setAxisMustLead(bool lead) { m_axisMustLead = lead; }
    // A finger held still this long before it lets go flicks nothing.
    void setFlickHoldMs(qint64 ms) { m_flickHoldMs = ms; }

    void press(QPointF point, qint64 ms);
    bool isPressed() const { return m_pressed; }
    bool isDragging() const { return m_dragging; }
    QPointF pressPoint() const { return m_pressPoint; }

    // A move of the pressed finger. Once it drags, the points it moved along
    // the axis since the last move (since the press for the move that starts
    // the drag), positive toward larger coordinates; before that, and when
    // not pressed, 0.
    qreal move(QPointF point, qint64 ms);
    // Ends the press (a drag too) and gives the finger's speed along the
    // axis at its last move, in points per millisecond: 0 when it never
    // dragged or was held still too long.
    qreal release(qint64 ms);
    // Forgets the press without a release (the owner took the touch back).
    void cancel();

private:
    qreal along(QPointF point) const { return m_axis == Qt::Vertical ? point.y() : point.x(); }
    qreal across(QPointF point) const { return m_axis == Qt::Vertical ? point.x() : point.y(); }

    Qt::Orientation m_axis;
    qreal m_threshold;
    bool m_axisMustLead = false;
    qint64 m_flickHoldMs = std::numeric_limits<qint64>::max();
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    qint64 m_lastMs = 0;
    qreal m_velocity = 0;
};
