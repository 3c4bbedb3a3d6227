#pragma once

#include "activity/SleepData.h"
#include "store/Watch_Data.h"

#include <QList>
#include <QTimeZone>

// Finds one night in the step records of a night window: when the user fell
// asleep, when the night ended, its deep minutes and its minutes of brief
// activity. Rest records (types 2 and 9) are sleep; any other type is
// activity. Records are judged by the local hour of their end: those of
// 11:00 to 19:59 count nowhere, a wake-up at 20:00 to 00:59 discards the
// night, one at 08:00 to 10:59 (or an active walk of over 200 steps at 05:00
// to 07:59) ends it, and one at 01:00 to 07:59 makes it a candidate that a new
// sleep start resumes. At most one night is reported.
class SleepParse
{
public:
    // Sleep start: a rest record of more than 10 minutes and less than 2
    // hours with fewer than kSleepStartMaxSteps steps per 10 minutes, but not
    // none.
    static constexpr qint64 kSleepStartMinMs = 599999;
    static constexpr qint64 kSleepStartMaxMs = 7200000;
    static constexpr qint64 kSleepStartRateMs = 600000;
    static constexpr qint64 kSleepStartMaxSteps = 5;

    static bool checkSleepStart(const Watch_Data &record);

    // Whole minutes of `segment` that no earlier deep segment covers, judged
    // against the first earlier segment that overlaps or touches it.
    static qint32 getDeepSleepMinutes(const QList<SleepDetailData> &deepSegments, const SleepDetailData &segment);

    // `records` in the store's order (ascending end time); hours are taken
    // in `zone`.
    static SleepData parse(const QList<Watch_Data> &records, const QTimeZone &zone);

    // The Home page's parse: the bound device's (last_watch) records lying
    // strictly inside the window, hours in the time zone of the app's clock.
    static SleepData parseSleepWithStartTime(qint64 startTime, qint64 endTime);
};
