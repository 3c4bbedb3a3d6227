/*
 * Parses type 5 and type 13 step packets into their records and judges each record on its own.
 * parse refuses the whole packet over its type, a negative count or records that overrun it.
 * startTime chains the records, so checkRecord compares each end with the end of the record before
 * it.
 */
#include "watchlink/StepRecordsPacket.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchDataPacket.h"

namespace {

constexpr int PercentScale = 100;
constexpr qint64 MsPerSecond = 1000;

bool knownStepType(qint16 type)
{
    switch (type) {
    case StepTypeWalk:
    case StepTypeRest:
    case StepTypeRestAlt:
    case StepTypeWalkAlt:
    case StepTypeRun:
    case StepTypeSkipped:
        return true;
    default:
        return false;
    }
}

} // namespace

int StepRecordsPacket::Progress::percent() const
{
    // A zero total would divide by zero. For example, 30 synced of 120 gives 25.
    if (totalCount == 0)
        return 0;
    return syncedCount * PercentScale / totalCount;
}

qint32 StepRecordsPacket::startTime(qsizetype i) const
{
    // For example, baseTime 1000 and records ending at 1060 and 1120 give starts of 1000, 1060 and
    // 1120.
    if (i <= 0)
        return baseTime;
    return packetType == WatchDataStepRecords ? recordsV1.at(i - 1).endTime : recordsV2.at(i - 1).endTime;
}

WatchResult<StepRecordsPacket> StepRecordsPacket::parse(QByteArrayView packet)
{
    if (packet.size() < WatchDataPacket::HeadSize)
        return WatchError::TooShort;
    const auto type = static_cast<WatchDataType>(WatchBytes::u8(packet, 1));
    if (type != WatchDataStepRecords && type != WatchDataStepRecords2)
        return WatchError::WrongPacketType;
    // The full header is checked only after the type, so a short packet of another type reports
    // WrongPacketType.
    if (packet.size() < HeadSize)
        return WatchError::TooShort;

    StepRecordsPacket parsed;
    parsed.packetType = type;
    const qint16 count = WatchBytes::s16(packet, 2);
    parsed.baseTime = WatchBytes::s32(packet, 4);
    if (count < 0)
        return WatchError::NegativeCount;
    const qsizetype recordSize = type == WatchDataStepRecords ? StepRecordV1::Size : StepRecordV2::Size;
    // count is at most 32767, so this cannot overflow. For example, 100 type 13 records need 8 +
    // 800 = 808 bytes.
    const qsizetype recordsEnd = HeadSize + count * recordSize;
    if (packet.size() < recordsEnd)
        return WatchError::CountExceedsPacket;

    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView record = packet.sliced(HeadSize + i * recordSize, recordSize);
        // Each slice is exactly one record long, so the record parse never returns TooShort and
        // value() holds a record.
        if (type == WatchDataStepRecords)
            parsed.recordsV1.append(StepRecordV1::parse(record).value());
        else
            parsed.recordsV2.append(StepRecordV2::parse(record).value());
    }
    parsed.extraBytes = packet.size() - recordsEnd;
    // A trailer shorter than both counts leaves progress empty and its bytes in extraBytes.
    if (type == WatchDataStepRecords2 && packet.size() >= recordsEnd + TrailerSize)
        parsed.progress = Progress{WatchBytes::s16(packet, recordsEnd), WatchBytes::s16(packet, recordsEnd + 2)};
    return parsed;
}

qsizetype StepRecordsPacket::unreadBytes() const
{
    // For example, 6 extra bytes with a trailer leave 2 unread.
    return progress ? extraBytes - TrailerSize : extraBytes;
}

WatchError StepRecordsPacket::checkRecord(qsizetype i, qint64 nowSeconds) const
{
    const bool v1 = packetType == WatchDataStepRecords;
    const qint64 end = v1 ? recordsV1.at(i).endTime : recordsV2.at(i).endTime;
    const qint16 type = v1 ? recordsV1.at(i).stepType : recordsV2.at(i).stepType;
    const qint64 start = startTime(i);
    if (end < start)
        return WatchError::RecordEndsBeforeStart;
    // start is 64-bit here, so multiplying seconds by 1000 cannot overflow.
    if (start * MsPerSecond < TimeFloorMs)
        return WatchError::RecordBeforeTimeFloor;
    if (end > nowSeconds + FutureMarginSeconds)
        return WatchError::RecordInFuture;
    if (!knownStepType(type))
        return WatchError::UnknownStepType;
    return WatchError::None;
}
