/*
 * Splits an 8-byte type 13 step record into end time, steps and step type.
 */
#include "watchlink/StepRecordV2.h"

#include "watchlink/WatchBytes.h"

WatchResult<StepRecordV2> StepRecordV2::parse(QByteArrayView record)
{
    if (record.size() < Size)
        return WatchError::TooShort;
    StepRecordV2 parsed;
    parsed.endTime = WatchBytes::s32(record, 0);
    parsed.steps = WatchBytes::s16(record, 4);
    // Any 16-bit value is kept here; checkRecord later reports unknown ones.
    parsed.stepType = static_cast<StepType>(WatchBytes::s16(record, 6));
    return parsed;
}
