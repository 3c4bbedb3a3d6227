#pragma once

#include "watchlink/StepType.h"
#include "watchlink/WatchResult.h"

#include <QByteArrayView>

// An 8-byte step record of packet type 13: [0..3] endTime in seconds since
// 1970, [4..5] steps, [6..7] the StepType, all signed.
struct StepRecordV2
{
    static constexpr qsizetype Size = 8;

    qint32 endTime = 0;
    qint16 steps = 0;
    StepType stepType = StepTypeWalk; // any 16-bit value, kept as sent

    static WatchResult<StepRecordV2> parse(QByteArrayView record);
};
