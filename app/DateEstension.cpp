#include "app/DateEstension.h"

#include "platform/core/Clock.h"

#include <QTimeZone>

namespace {

// Both dates as calendar dates of the zone the clock's now is in.
struct Days
{
    QDate date;
    QDate today;
};

Days daysOf(const QDateTime &date)
{
    const QDateTime now = Clock::now();
    return {date.toTimeZone(now.timeZone()).date(), now.date()};
}

} // namespace

namespace DateEstension {

bool isToday(const QDateTime &date)
{
    const Days d = daysOf(date);
    return d.date == d.today;
}

bool isYesterday(const QDateTime &date)
{
    // Calendar days, not 24-hour spans: a day of a clock change is 23 or 25
    // hours long and still one day.
    const Days d = daysOf(date);
    return d.date.daysTo(d.today) == 1;
}

bool isThisYear(const QDateTime &date)
{
    const Days d = daysOf(date);
    return d.date.year() == d.today.year();
}

QDateTime dateWithYMD(const QDateTime &date)
{
    const QDateTime now = Clock::now();
    return date.toTimeZone(now.timeZone()).date().startOfDay(now.timeZone());
}

Delta deltaWithNow(const QDateTime &date)
{
    // Whole seconds, truncated toward zero like the calendar's components.
    const qint64 seconds = date.msecsTo(Clock::now()) / 1000;
    return {int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60)};
}

} // namespace DateEstension
