#pragma once

#include <QtGlobal>

#include <limits>

// How a scrolled axis moves, with no view attached: its bounds, the rubber
// band past them while a finger drags, where a release takes the content
// (back within the bounds, on with the finger's speed, or to the nearest or
// next stop of a paged or stepped axis) and how far the wheel turns it. The
// table, the paging view and the picker each keep one, in their own units
// (points, or rows for the picker); offsets grow as the content moves up or left.
class ScrollPhysics
{
public:
    // Where a released drag goes and how.
    struct Release
    {
        enum Kind { Stay, BounceBack, Momentum };
        Kind kind = Stay;
        qreal target = 0;
    };

    qreal minimum() const { return m_minimum; }
    qreal maximum() const { return m_maximum; }
    // A maximum below the minimum is the minimum (content shorter than the view).
    void setBounds(qreal minimum, qreal maximum);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // How far the content follows a finger past a bound: 1 follows it fully,
    // 0.5 half as far.
    void setRubberBand(qreal factor) { m_rubberBand = factor; }
    // How far past a bound the content may go at all, in the axis's units.
    void setOverscrollLimit(qreal limit) { m_overscrollLimit = limit; }

    qreal clamped(qreal offset) const;
    bool isOutside(qreal offset) const { return offset < m_minimum || offset > m_maximum; }
    // The offset after a finger moved the content by `delta` (positive
    // moves the content toward the start, so the offset falls).
    qreal dragged(qreal offset, qreal delta) const;
    // A release at `velocity` (offset units per millisecond): outside the
    // bounds it bounces back; fast enough it goes on `momentumMs` worth of
    // that speed, within the bounds.
    Release released(qreal offset, qreal velocity, qreal momentumThreshold, qreal momentumMs) const;
    // The stop a release of a paged or stepped axis settles on: the nearest
    // one, or the next one in the direction of a flick faster than `flick`.
    qreal stopFor(qreal offset, qreal stop, qreal velocity = 0,
                  qreal flick = std::numeric_limits<qreal>::infinity()) const;
    // The wheel moves the content by `delta` (as a finger would), within the bounds.
    qreal wheeled(qreal offset, qreal delta) const { return clamped(offset - delta); }

private:
    qreal m_minimum = 0;
    qreal m_maximum = 0;
    bool m_bounces = true;
    qreal m_rubberBand = 0.5;
    qreal m_overscrollLimit = std::numeric_limits<qreal>::infinity();
};
