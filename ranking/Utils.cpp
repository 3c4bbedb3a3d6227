/*
 * Calendar-day arithmetic in the zone of Clock::now(). The zone is read anew on every call.
 */
#include "ranking/Utils.h"

#include "platform/core/Clock.h"

#include <QTimeZone>

namespace {

constexpr qint64 kMsPerSecond = 1000;

QTimeZone zone()
{
    return Clock::now().timeZone();
}

} // namespace

bool Utils::isSameDay(const QDateTime &date1, const QDateTime &date2) const
{
    const QTimeZone local = zone();
    return date1.toTimeZone(local).date() == date2.toTimeZone(local).date();
}

qint64 Utils::midnightMs(const QDate &day)
{
    // Going through seconds drops any milliseconds of the start of the day.
    return day.startOfDay(zone()).toSecsSinceEpoch() * kMsPerSecond;
}

QDate Utils::dayOfMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, zone()).date();
}

QDate Utils::today()
{
    return Clock::now().date();
}
