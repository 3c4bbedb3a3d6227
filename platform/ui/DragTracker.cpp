/*
 * Tracks one press along one axis. press resets the state. move returns 0 until the press travels
 * past the threshold, and, when required, more along the axis than across it; after that it
 * returns each step and keeps the last speed. release ends the press and returns that speed.
 */
#include "platform/ui/DragTracker.h"

#include <cmath>

DragTracker::DragTracker(Qt::Orientation axis, qreal threshold)
    : m_axis(axis)
    , m_threshold(threshold)
{
}

void DragTracker::press(QPointF point, qint64 ms)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = m_lastPoint = point;
    m_lastMs = ms;
    m_velocity = 0;
}

qreal DragTracker::move(QPointF point, qint64 ms)
{
    if (!m_pressed)
        return 0;
    if (!m_dragging) {
        // Example: threshold 10 and a press at y 100. A move to 108 gives 0; a move to 115 starts
        // the drag and returns 15, measured from the press.
        const qreal moved = std::abs(along(point) - along(m_pressPoint));
        const bool leads = !m_axisMustLead || moved > std::abs(across(point) - across(m_pressPoint));
        // Until it drags, the finger's small moves count from the press.
        if (moved <= m_threshold || !leads)
            return 0;
        m_dragging = true;
    }
    const qreal step = along(point) - along(m_lastPoint);
    // A move in the same millisecond keeps the previous speed instead of dividing by zero.
    if (ms > m_lastMs)
        m_velocity = step / qreal(ms - m_lastMs);
    m_lastPoint = point;
    m_lastMs = ms;
    return step;
}

qreal DragTracker::release(qint64 ms)
{
    const bool dragged = m_dragging;
    // The press is cleared first, so the tracker is left unpressed whatever release returns.
    cancel();
    if (!dragged || ms - m_lastMs > m_flickHoldMs)
        return 0;
    return m_velocity;
}

void DragTracker::cancel()
{
    m_pressed = false;
    m_dragging = false;
}
