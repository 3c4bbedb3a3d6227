// Feeds arbitrary bytes through the path a received frame takes: the head,
// then the data packet or control answer its command carries. Also builds
// frames from the input and checks that they parse back.
#include "watchlink/AlarmManager.h"
#include "watchlink/RomChunkRequest.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/SyncDoneReport.h"
#include "watchlink/VersionReport.h"
#include "watchlink/WatchControlReply.h"
#include "watchlink/WatchDataPacket.h"
#include "watchlink/WatchFrame.h"
#include "watchlink/WatchFrameBuilder.h"
#include "watchlink/WatchProtocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Traps on a failed check, so the fuzzer records the input as a crash rather than letting the run
// go on.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A QByteArray keeps a terminating zero and spare capacity behind its bytes,
// so a read one past the end would go unseen; parse an exact-size copy.
std::vector<char> exactCopy(const QByteArray &bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

void dispatchPacket(QByteArrayView packet)
{
    // The packet head is parsed first; only when it succeeds does the whole packet go to the
    // parser its type names, and unknown types stop here.
    WatchResult<WatchDataPacket> head = WatchDataPacket::parse(packet);
    if (!head)
        return;
    switch (head->packetType) {
    case WatchDataVersionReport:
        VersionReport::parse(packet);
        break;
    case WatchDataSyncDone:
        SyncDoneReport::parse(packet);
        break;
    case WatchDataStepRecords:
    case WatchDataStepRecords2:
        if (WatchResult<StepRecordsPacket> records = StepRecordsPacket::parse(packet)) {
            const qsizetype recordSize =
                head->packetType == WatchDataStepRecords ? StepRecordV1::Size : StepRecordV2::Size;
            // Whatever count the packet claims, the head plus that many records of this type's
            // size must fit in the packet's bytes.
            require(StepRecordsPacket::HeadSize + records->count() * recordSize <= packet.size());
            // Reading each record's start time touches every claimed record, so a count larger
            // than the body would read outside the exact-size copy.
            for (qsizetype i = 0; i < records->count(); ++i)
                records->startTime(i);
        }
        break;
    case WatchDataRomChunkRequest:
        RomChunkRequest::parse(packet);
        break;
    default:
        break;
    }
}

void dispatchControl(QByteArrayView body)
{
    WatchResult<WatchControlReply> reply = WatchControlReply::parse(body);
    // Only an alarm-list answer is checked further; other control kinds end after parsing.
    if (!reply || reply->kind != WatchControlReply::AlarmList)
        return;
    // Same bound as for step records: head plus one entry per alarm must fit in the body.
    require(AlarmListReply::HeadSize + reply->alarmList.alarms.size() * AlarmListReply::EntrySize <= body.size());
    AlarmManager::sharedInstance().refill(reply->alarmList);
}

void roundTrip(QByteArrayView input)
{
    WatchResult<QByteArray> built = WatchFrameBuilder::cardApdu(input);
    // A built frame larger than the receive buffer is skipped, because a frame's length must stay
    // within that buffer to parse.
    if (!built || built->size() > WatchReceiveBufferSize)
        return;
    WatchResult<WatchFrame> parsed = WatchFrame::parse(built.value());
    // The frame must parse back whole, with the input as its body and the card APDU command.
    require(parsed.ok() && parsed->body == input && parsed->header.commandId == WatchCmdCardApdu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    roundTrip(input);
    WatchResult<WatchFrame> frame = WatchFrame::parse(input);
    if (!frame)
        return 0;
    // The length covers at least the header and at most the receive buffer, and the body is
    // exactly the rest.
    require(frame->header.length >= WatchFrameHeader::Size && frame->header.length <= WatchReceiveBufferSize);
    require(frame->body.size() == frame->header.length - WatchFrameHeader::Size);
    const std::vector<char> body = exactCopy(frame->body);
    const QByteArrayView view(body.data(), static_cast<qsizetype>(body.size()));
    if (frame->header.commandId == WatchCmdDataRequest)
        dispatchPacket(view);
    else if (frame->header.commandId == WatchCmdDeviceControl)
        dispatchControl(view);
    return 0;
}
