/*
 * Gives local hours by caching one UTC offset with the seconds it holds for, and asks the zone
 * again only for an instant outside that span.
 */
#include "activity/LocalHourOfDay.h"

#include <limits>

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kMsPerSecond = 1000;

qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    // Rounds down for negative values: -1500 ms gives second -2, and local second -1 gives hour 23
    // rather than a negative hour.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

LocalHourOfDay::LocalHourOfDay(const QTimeZone &zone)
    : m_zone(zone)
{
}

int LocalHourOfDay::hourOf(qint64 ms)
{
    const qint64 seconds = floorDiv(ms, kMsPerSecond);
    // Both bounds start at 0, so the first call always looks the offset up.
    if (seconds < m_validFrom || seconds >= m_validUntil)
        lookUpOffset(seconds);
    const qint64 local = seconds + m_offsetSeconds;
    return int((local - floorDiv(local, kSecondsPerDay) * kSecondsPerDay) / kSecondsPerHour);
}

void LocalHourOfDay::lookUpOffset(qint64 seconds)
{
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    m_offsetSeconds = m_zone.isValid() ? m_zone.offsetFromUtc(instant) : 0;
    m_validFrom = seconds;
    m_validUntil = std::numeric_limits<qint64>::max();
    // Without a valid next transition, the offset holds for every later second.
    if (m_zone.isValid() && m_zone.hasTransitions()) {
        const QTimeZone::OffsetData next = m_zone.nextTransition(instant);
        if (next.atUtc.isValid())
            m_validUntil = next.atUtc.toSecsSinceEpoch();
    }
}
