#pragma once

#include <QDate>
#include <QDateTime>

// Calendar days in the clock's time zone.
class Utils
{
public:
    // Whether both instants fall on one calendar day.
    bool isSameDay(const QDateTime &date1, const QDateTime &date2) const;

    // A day's local midnight in milliseconds (whole seconds × 1000).
    static qint64 midnightMs(const QDate &day);
    // The calendar day of an instant given in milliseconds.
    static QDate dayOfMs(qint64 ms);
    static QDate today();
};
