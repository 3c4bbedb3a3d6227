#pragma once

#include "activity/SleepType.h"

// One segment of a night: the times of the record it was made from (ms since
// 1970) and its SleepType (0 until set).
struct SleepDetailData
{
    qint64 startTime = 0;
    qint64 endTime = 0;
    qint32 sleepType = 0;

    bool operator==(const SleepDetailData &) const = default;
};
