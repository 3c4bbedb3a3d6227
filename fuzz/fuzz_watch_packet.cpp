// Feeds arbitrary bytes straight to each packet and answer parser, without a
// frame head in front, so the fuzzer reaches every field check quickly.
#include "watchlink/AlarmManager.h"
#include "watchlink/RomChunkRequest.h"
#include "watchlink/StepRecordV1.h"
#include "watchlink/StepRecordV2.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/SyncDoneReport.h"
#include "watchlink/VersionReport.h"
#include "watchlink/WatchControlReply.h"
#include "watchlink/WatchDataPacket.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    WatchDataPacket::parse(input);
    VersionReport::parse(input);
    SyncDoneReport::parse(input);
    RomChunkRequest::parse(input);
    StepRecordV1::parse(input);
    StepRecordV2::parse(input);
    if (WatchResult<StepRecordsPacket> records = StepRecordsPacket::parse(input)) {
        if (records->progress)
            records->progress->percent();
        for (qsizetype i = 0; i < records->count(); ++i)
            records->startTime(i);
    }
    WatchControlReply::parse(input);
    AlarmManager::sharedInstance().initWithResponse(input);
    return 0;
}
