/*
 * Parses hand-written packet bodies with the watchlink packet types and checks the fields read, or
 * the WatchError given for refused input. Bodies here start at the packet's version byte, without
 * the 8-byte frame head. Each typed parser checks the packet type and refuses a body too short for
 * its fields; the step-records parser also matches its count against the bytes and reads a
 * progress trailer only where one fits.
 */
#include "watchlink/RomChunkRequest.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/SyncDoneReport.h"
#include "watchlink/VersionReport.h"
#include "watchlink/WatchDataPacket.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    // fromHex skips the spaces, so the bytes can be grouped for reading.
    return QByteArray::fromHex(text);
}

TEST(WatchDataPacket, ReadsVersionAndAnyType)
{
    // Any type byte is accepted here; a single byte gives TooShort.
    WatchResult<WatchDataPacket> packet = WatchDataPacket::parse(hex("07 0B"));
    ASSERT_TRUE(packet.ok());
    EXPECT_EQ(packet->packetVersion, 7);
    EXPECT_EQ(packet->packetType, 11);
    EXPECT_EQ(WatchDataPacket::parse(hex("00")).error(), WatchError::TooShort);
}

TEST(VersionReport, ReadsSignedVersionAndModel)
{
    // The version field reads as signed 16-bit: 000C gives 12, FFFE below gives -2; the model text
    // follows it.
    WatchResult<VersionReport> report = VersionReport::parse(hex("00 01 000C") + "VT9");
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->firmwareVersion, 12);
    EXPECT_EQ(report->modelCode, QStringLiteral("VT9"));

    // Zero bytes after the model text are left out of modelCode.
    report = VersionReport::parse(hex("00 01 FFFE") + "VR2" + hex("0000"));
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->firmwareVersion, -2);
    EXPECT_EQ(report->modelCode, QStringLiteral("VR2"));
}

TEST(VersionReport, ModelThatIsNotUtf8GivesNoText)
{
    // FF is not valid UTF-8, so modelCode is empty while modelBytes keeps the three raw bytes.
    WatchResult<VersionReport> report = VersionReport::parse(hex("00 01 0003 FF C3 41"));
    ASSERT_TRUE(report.ok());
    EXPECT_TRUE(report->modelCode.isEmpty());
    EXPECT_EQ(report->modelBytes, hex("FFC341"));
}

TEST(SyncDoneReport, AlarmIsReadOnlyFromFramesOf18Or19Bytes)
{
    // Frame length = packet + 8-byte head.
    struct Case
    {
        const char *name;
        QByteArray packet;
        bool carriesAlarm;
        bool on;
        int hour;
        int minute;
    } cases[] = {
        {"11-byte frame", hex("0002 50"), false, false, 0, 0},
        {"16-byte frame", hex("0002 50 000000 01 07"), false, false, 0, 0},
        {"17-byte frame", hex("0002 50 000000 01 07 1E"), false, false, 0, 0},
        {"18-byte frame, alarm off", hex("0002 50 000000 00 07 1E 00"), true, false, 7, 30},
        {"18-byte frame, flag 2 is off", hex("0002 50 000000 02 07 1E 00"), true, false, 7, 30},
        {"19-byte frame, alarm on", hex("0002 50 000000 01 07 1E 0000"), true, true, 7, 30},
        {"20-byte frame", hex("0002 50 000000 01 07 1E 000000"), false, false, 0, 0},
    };
    // A 3-byte packet makes an 11-byte frame; only packets of 10 and 11 bytes, frames of 18 and
    // 19, yield an alarm, read after the battery and three unread bytes: a flag where 1 is on and
    // 0 or 2 off, then hour and minute, 07 1E giving 7:30.
    for (const Case &c : cases) {
        WatchResult<SyncDoneReport> report = SyncDoneReport::parse(c.packet);
        ASSERT_TRUE(report.ok()) << c.name;
        EXPECT_EQ(report->batteryLevel, 0x50) << c.name;
        EXPECT_EQ(report->carriesAlarm, c.carriesAlarm) << c.name;
        if (!c.carriesAlarm)
            continue;
        EXPECT_EQ(report->alarmOn, c.on) << c.name;
        EXPECT_EQ(report->alarmHour, c.hour) << c.name;
        EXPECT_EQ(report->alarmMinute, c.minute) << c.name;
    }
}

TEST(SyncDoneReport, BatteryByteIsUnsigned)
{
    // C8 reads as 200, not -56.
    EXPECT_EQ(SyncDoneReport::parse(hex("0002 C8")).value().batteryLevel, 200);
}

TEST(StepRecordV1, KindBitAndFifteenBitCount)
{
    struct Case
    {
        const char *bytes;
        StepType type;
        int steps;
    } cases[] = {
        {"59682F00 8012", StepTypeRest, 18},
        {"59682F00 0012", StepTypeWalk, 18},
        {"59682F00 7FFF", StepTypeWalk, 32767},
        {"59682F00 FFFF", StepTypeRest, 32767},
        {"59682F00 0100", StepTypeWalk, 256},
    };
    // The high bit of the two-byte field marks a rest record and the low fifteen bits hold the
    // steps: 8012 is rest with 18, 7FFF walk with 32767, FFFF rest with 32767; 59682F00 is
    // 1,500,000,000.
    for (const Case &c : cases) {
        WatchResult<StepRecordV1> record = StepRecordV1::parse(hex(c.bytes));
        ASSERT_TRUE(record.ok()) << c.bytes;
        EXPECT_EQ(record->endTime, 1500000000) << c.bytes;
        EXPECT_EQ(record->stepType, c.type) << c.bytes;
        EXPECT_EQ(record->steps, c.steps) << c.bytes;
    }
}

TEST(StepRecordsPacket, Type13RecordsChainTheirStartTimes)
{
    // base 1,500,000,000; records end at +600 and +1200 (59682F00, 59683158, 596833B0).
    WatchResult<StepRecordsPacket> packet =
        StepRecordsPacket::parse(hex("00 0D 0002 59682F00  59683158 0064 0001  596833B0 FFFF 000B"));
    // Each 8-byte record is end time, signed steps and type, so FFFF reads as -1 steps and 000B as
    // run; startTime is the base for record 0, else the previous record's end.
    ASSERT_TRUE(packet.ok()) << packet.errorText().toStdString();
    ASSERT_EQ(packet->count(), 2);
    EXPECT_EQ(packet->startTime(0), 1500000000);
    EXPECT_EQ(packet->recordsV2[0].endTime, 1500000600);
    EXPECT_EQ(packet->recordsV2[0].steps, 100);
    EXPECT_EQ(packet->recordsV2[0].stepType, StepTypeWalk);
    EXPECT_EQ(packet->startTime(1), 1500000600);
    EXPECT_EQ(packet->recordsV2[1].endTime, 1500001200);
    EXPECT_EQ(packet->recordsV2[1].steps, -1);
    EXPECT_EQ(packet->recordsV2[1].stepType, StepTypeRun);
    EXPECT_FALSE(packet->progress.has_value()) << "a body of exactly 8 + 8n bytes has no trailer";
}

TEST(StepRecordsPacket, ProgressTrailer)
{
    struct Case
    {
        const char *trailer;
        int percent;
    } cases[] = {{"0025 0078", 30}, {"0005 0000", 0}, {"0078 0078", 100}, {"0001 0003", 33}};
    for (const Case &c : cases) {
        WatchResult<StepRecordsPacket> packet =
            StepRecordsPacket::parse(hex("00 0D 0001 59682F00 59683158 0064 0001") + hex(c.trailer));
        ASSERT_TRUE(packet.ok()) << c.trailer;
        ASSERT_TRUE(packet->progress.has_value()) << c.trailer;
        // The trailer holds two 16-bit numbers and percent truncates their ratio: 0x25 of 0x78 is
        // 37 of 120, giving 30; 1 of 3 gives 33; a total of 0 gives 0.
        EXPECT_EQ(packet->progress->percent(), c.percent) << c.trailer;
    }
    // Two trailing bytes are not a trailer.
    EXPECT_FALSE(StepRecordsPacket::parse(hex("00 0D 0000 59682F00 0025")).value().progress.has_value());
}

TEST(StepRecordsPacket, Type5RecordsAreSixBytesAndHaveNoTrailer)
{
    WatchResult<StepRecordsPacket> packet =
        StepRecordsPacket::parse(hex("00 05 0002 59682F00  59683158 8012  596833B0 0012  0025 0078"));
    ASSERT_TRUE(packet.ok());
    ASSERT_EQ(packet->count(), 2);
    EXPECT_EQ(packet->recordsV1[0].stepType, StepTypeRest);
    EXPECT_EQ(packet->recordsV1[1].stepType, StepTypeWalk);
    EXPECT_EQ(packet->startTime(1), 1500000600);
    EXPECT_FALSE(packet->progress.has_value());
}

TEST(StepRecordsPacket, InconsistentPacketsAreRefused)
{
    struct Case
    {
        const char *name;
        QByteArray packet;
        WatchError expected;
    } cases[] = {
        {"no head", hex("000D 0001 5968"), WatchError::TooShort},
        {"wrong type", hex("0001 0000 59682F00"), WatchError::WrongPacketType},
        {"negative count", hex("000D FFFF 59682F00"), WatchError::NegativeCount},
        {"count 0x8000", hex("000D 8000 59682F00"), WatchError::NegativeCount},
        {"one record promised, none sent", hex("000D 0001 59682F00"), WatchError::CountExceedsPacket},
        {"V2 record cut short", hex("000D 0001 59682F00 59683158 0064 00"), WatchError::CountExceedsPacket},
        {"V1 count larger than the bytes", hex("0005 0003 59682F00 59683158 8012 596833B0 0012"),
         WatchError::CountExceedsPacket},
        {"count 32767", hex("000D 7FFF 59682F00 59683158 0064 0001"), WatchError::CountExceedsPacket},
    };
    // A count with its high bit set is NegativeCount; a count whose records do not fit the bytes,
    // even with a record one byte short, is CountExceedsPacket.
    for (const Case &c : cases)
        EXPECT_EQ(StepRecordsPacket::parse(c.packet).error(), c.expected) << c.name;
}

TEST(RomChunkRequest, ReadsOffsetAndSizeAfterTheUnreadBytes)
{
    WatchResult<RomChunkRequest> request =
        RomChunkRequest::parse(hex("00 06 FFFFFFFF FFFFFFFF 00016760 00000100"));
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->offset, 92000u);
    EXPECT_EQ(request->size, 256u);
    EXPECT_EQ(RomChunkRequest::parse(hex("00 06 0000000000000000 00016760 000001")).error(), WatchError::TooShort);
    EXPECT_EQ(RomChunkRequest::parse(hex("00 07 0000000000000000 00016760 00000100")).error(),
              WatchError::WrongPacketType);
}

TEST(TypedPackets, RefuseShortAndForeignPackets)
{
    // Two model bytes after the version give TooShort.
    EXPECT_EQ(VersionReport::parse(hex("00 01 000C 5654")).error(), WatchError::TooShort);
    EXPECT_EQ(VersionReport::parse(hex("00 02 000C 565439")).error(), WatchError::WrongPacketType);
    // A sync-done report needs the battery byte after version and type.
    EXPECT_EQ(SyncDoneReport::parse(hex("00 02")).error(), WatchError::TooShort);
    EXPECT_EQ(SyncDoneReport::parse(hex("00 01 50")).error(), WatchError::WrongPacketType);
    EXPECT_EQ(SyncDoneReport::parse(hex("00")).error(), WatchError::TooShort);
}

} // namespace
