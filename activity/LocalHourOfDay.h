#pragma once

#include <QTimeZone>

// The local hour of day of instants in one time zone, for a run of many
// instants in ascending order. Asking the zone for its offset is slow next to
// the rest of a parse, so the offset is kept until the zone's next transition.
class LocalHourOfDay
{
public:
    explicit LocalHourOfDay(const QTimeZone &zone);

    // The hour (0 to 23) of the whole second that `ms` falls in.
    int hourOf(qint64 ms);

private:
    void lookUpOffset(qint64 seconds);

    QTimeZone m_zone;
    qint64 m_offsetSeconds = 0;
    // The offset holds for the seconds in [m_validFrom, m_validUntil).
    qint64 m_validFrom = 0;
    qint64 m_validUntil = 0;
};
