/*
 * Splits a 6-byte type 5 step record into its signed end time, its walking or resting kind and its
 * step count.
 */
#include "watchlink/StepRecordV1.h"

#include "watchlink/WatchBytes.h"

namespace {
constexpr quint8 RestKindBit = 0x80;
constexpr quint16 StepCountMask = 0x7FFF;
}

WatchResult<StepRecordV1> StepRecordV1::parse(QByteArrayView record)
{
    if (record.size() < Size)
        return WatchError::TooShort;
    StepRecordV1 parsed;
    parsed.endTime = WatchBytes::s32(record, 0);
    parsed.stepType = (WatchBytes::u8(record, 4) & RestKindBit) ? StepTypeRest : StepTypeWalk;
    // The mask clears the top bit of the 16-bit value, so the count stays between 0 and 32767.
    parsed.steps = WatchBytes::u16(record, 4) & StepCountMask;
    return parsed;
}
