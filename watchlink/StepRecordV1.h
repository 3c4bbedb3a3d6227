#pragma once

#include "watchlink/StepType.h"
#include "watchlink/WatchResult.h"

#include <QByteArrayView>

// A 6-byte step record of packet type 5: [0..3] endTime in seconds since
// 1970 (signed); [4] bit 7 the kind (0 walking, 1 resting) and bits 0..6 the
// high bits of the step count; [5] the low 8 bits.
struct StepRecordV1
{
    static constexpr qsizetype Size = 6;

    qint32 endTime = 0;
    quint16 steps = 0; // 0 to 32767
    StepType stepType = StepTypeWalk; // only StepTypeWalk or StepTypeRest

    static WatchResult<StepRecordV1> parse(QByteArrayView record);
};
