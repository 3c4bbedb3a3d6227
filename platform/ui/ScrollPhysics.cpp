/*
 * Computes one axis's motion from settings alone and keeps no motion state between calls. dragged
 * applies the rubber band past the bounds, released classifies a release, and stopFor snaps to a
 * page or step. All targets end within the bounds; only dragged can return an offset outside them.
 */
#include "platform/ui/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

void ScrollPhysics::setBounds(qreal minimum, qreal maximum)
{
    m_minimum = minimum;
    // Content shorter than the view gives equal bounds, so it cannot scroll.
    m_maximum = std::max(minimum, maximum);
}

qreal ScrollPhysics::clamped(qreal offset) const { return std::clamp(offset, m_minimum, m_maximum); }

qreal ScrollPhysics::dragged(qreal offset, qreal delta) const
{
    if (!m_bounces)
        return clamped(offset - delta);
    // Undo the band on the present offset, move, and band again.
    qreal raw = offset;
    // With minimum 0 and band 0.5, offset -20 becomes raw -40. A delta of 10 moves raw to -50,
    // which bands to -25, so past the bound the content moves half as far as the finger.
    if (offset < m_minimum)
        raw = m_minimum - (m_minimum - offset) / m_rubberBand;
    else if (offset > m_maximum)
        raw = m_maximum + (offset - m_maximum) / m_rubberBand;
    raw -= delta;
    qreal next = raw;
    if (raw < m_minimum)
        next = m_minimum - (m_minimum - raw) * m_rubberBand;
    else if (raw > m_maximum)
        next = m_maximum + (raw - m_maximum) * m_rubberBand;
    // The overscroll limit caps the band, and its default of infinity leaves it unlimited.
    return std::clamp(next, m_minimum - m_overscrollLimit, m_maximum + m_overscrollLimit);
}

ScrollPhysics::Release ScrollPhysics::released(qreal offset, qreal velocity, qreal momentumThreshold,
                                               qreal momentumMs) const
{
    // Being outside the bounds takes priority over speed, so a fast release past an end still
    // bounces back.
    if (isOutside(offset))
        return {Release::BounceBack, clamped(offset)};
    if (std::abs(velocity) > momentumThreshold)
        return {Release::Momentum, clamped(offset + velocity * momentumMs)};
    return {Release::Stay, offset};
}

qreal ScrollPhysics::stopFor(qreal offset, qreal stop, qreal velocity, qreal flick) const
{
    // A stop of zero or less means no paging, and the offset is only clamped.
    if (stop <= 0)
        return clamped(offset);
    const qreal stops = offset / stop;
    // Offset 250 with stop 100 rounds 2.5 away from zero to stop 3. A fast flick backward floors
    // to 2 instead, and the default infinite flick always takes the nearest stop.
    qreal chosen = std::round(stops);
    if (velocity > flick)
        chosen = std::ceil(stops);
    else if (velocity < -flick)
        chosen = std::floor(stops);
    return clamped(chosen * stop);
}
