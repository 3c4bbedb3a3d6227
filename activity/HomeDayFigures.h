#pragma once

#include "activity/DayStepSummary.h"
#include "activity/SleepData.h"

#include <QDate>
#include <QString>

#include <optional>

// The figures of one Home day page, the same however the page is reached
// (load, refresh or paging): the steps of the records that start on that
// calendar day, the sleep of the night from 20:00 before it to 11:00, and the
// average daily steps of the six days before it. Days are local calendar
// days of the app's clock, so a day around a clock change is still one day.
class HomeDayFigures
{
public:
    static constexpr int kNightStartHour = 20;
    static constexpr int kNightEndHour = 11;
    static constexpr int kAverageDays = 6;

    // The day `daysBack` days before today, and its local midnight in ms
    // (whole seconds, as the store's day arithmetic takes it).
    static QDate day(int daysBack);
    static qint64 midnightMs(const QDate &day);

    // The bound device's (last_watch) records starting within the day.
    static DayStepSummary steps(const QDate &day);
    static SleepData sleep(const QDate &day);
    // The stored day ranks strictly inside the six days before the day,
    // summed and divided by six whatever their number; none without any
    // (the rows come from the ranking, which may not have run yet).
    static std::optional<qint64> averageSteps(const QDate &day);
    // The navigation title: the localized `today` text, or "3月7日".
    static QString title(int daysBack);
};
