#pragma once

#include "watchlink/StepRecordV1.h"
#include "watchlink/StepRecordV2.h"
#include "watchlink/WatchProtocol.h"

#include <QList>

#include <optional>

// Data packet type 5 (records of StepRecordV1) or 13 (records of
// StepRecordV2 with a progress trailer):
// [2..3] count n, [4..7] baseTime in seconds since 1970 (both signed),
// from [8] the n records; type 13 may end with syncedCount and totalCount.
// A record starts where the one before it ends; the first at baseTime.
struct StepRecordsPacket
{
    static constexpr qsizetype HeadSize = 8;
    static constexpr qsizetype TrailerSize = 4;
    // The earliest start of a record that is kept, in ms since 1970
    // (2010-01-01 01:01:01 at UTC+8): the store's floor too.
    static constexpr qint64 TimeFloorMs = 1262278861000;
    // How far past the phone's time a record may end: the band's clock is
    // set from the phone at every sync, so more is a broken record.
    static constexpr qint64 FutureMarginSeconds = 24 * 3600;

    // Records of the whole sync sent so far, and in all (type 13 only).
    struct Progress
    {
        qint16 syncedCount = 0;
        qint16 totalCount = 0;
        // syncedCount x 100 / totalCount, truncated toward zero; 0 when
        // totalCount is 0.
        int percent() const;
    };

    WatchDataType packetType = WatchDataStepRecords2;
    qint32 baseTime = 0;
    QList<StepRecordV1> recordsV1; // type 5
    QList<StepRecordV2> recordsV2; // type 13
    std::optional<Progress> progress; // type 13 when the packet holds the trailer
    qsizetype extraBytes = 0; // bytes after the records (the trailer included)

    qsizetype count() const { return packetType == WatchDataStepRecords ? recordsV1.size() : recordsV2.size(); }
    // Start of record `i` in seconds: baseTime for the first, else the end of
    // the record before it.
    qint32 startTime(qsizetype i) const;

    // Refuses a packet of another type, a negative count, and a count whose
    // records do not all lie inside the packet: such a packet is dropped
    // whole rather than stored in part.
    static WatchResult<StepRecordsPacket> parse(QByteArrayView packet);

    // Bytes after the records and, for type 13, after its trailer: a band
    // that pads its packets adds them. They are ignored (and logged); the
    // records the count announces are read all the same.
    qsizetype unreadBytes() const;
    // Whether record `i` makes sense: it ends no earlier than it starts,
    // starts no earlier than TimeFloorMs, ends no later than
    // FutureMarginSeconds past `nowSeconds` and has a known StepType. A record
    // that does not costs only itself (a band with a reset or fast clock
    // would otherwise send its packet again and again). WatchError::None when
    // it does.
    WatchError checkRecord(qsizetype i, qint64 nowSeconds) const;
};
