#pragma once

#include "activity/BodyValues.h"
#include "activity/DayStepSummary.h"
#include "store/Watch_Data.h"

#include <QList>

// Turns the step records of one window (as a rule a day) into the Home
// tab's figures: walking and running totals and the day's segments.
//
// Rest (2, 9) and skipped (12) records and records starting or ending before
// the store's floor count nowhere. Walking (1, 10) and running (11) records
// count in the totals; any other type counts in no total but still forms
// "walk" segments. Records of one type with steps join one segment while each
// starts less than kMergeGapMs after the previous one ended; a segment of
// fewer than kMinSegmentSteps is dropped, though its steps stay in the totals.
class StepParse
{
public:
    static constexpr qint64 kMergeGapMs = 120000;
    static constexpr qint64 kMinSegmentSteps = 200;

    // `records` in the store's order (ascending end time); `windowStart` is
    // kept in the result.
    static DayStepSummary parse(const QList<Watch_Data> &records, qint64 windowStart, const BodyValues &body);

    // The Home page's parse: the bound device's (last_watch) records lying
    // strictly inside the window, with the body values of the preferences.
    static DayStepSummary parseStepsWithStartTime(qint64 startTime, qint64 endTime);
};
