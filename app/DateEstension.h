#pragma once

#include <QDateTime>

// Date tests of the relative-time labels (today, yesterday, this year) and
// the time since a date. "Now" is the app clock's; calendar days are those
// of the time zone the clock's now is in (the local zone in the app).
namespace DateEstension {

// The hour, minute and second parts of the time from a date to now; negative
// for a date in the future. Hours are not folded into days.
struct Delta
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const Delta &) const = default;
};

bool isToday(const QDateTime &date);
// One calendar day before today, however few hours ago (23:59 seen at 00:01).
bool isYesterday(const QDateTime &date);
bool isThisYear(const QDateTime &date);
// The start of the date's calendar day.
QDateTime dateWithYMD(const QDateTime &date);
Delta deltaWithNow(const QDateTime &date);

} // namespace DateEstension
