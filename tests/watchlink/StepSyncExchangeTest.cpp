/*
 * Drives the step-sync exchange through a DirectLink, feeding frames built by BandFrames and
 * reading back what the sink stored, the acknowledgements written, the progress reports, the log
 * and the link's closing. Time comes from a ManualTime set to kNow, so silence time-outs fire only
 * when a test advances it, and log stamps are fixed. The table test builds a fresh DirectLink per
 * case, so nothing stored or written carries over between cases. The last test builds its own
 * BleCommunicator to control which band the link reports.
 */
#include "tests/watchlink/DirectLink.h"

#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandFrames.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/StepSyncExchange.h"

#include <gtest/gtest.h>

namespace {

// kNow lies 30 s after kEnd, so records ending at kEnd are not in the future.
const QDateTime kNow(QDate(2026, 12, 10), QTime(10, 0, 30));
const qint64 kEnd = QDateTime(QDate(2026, 12, 10), QTime(10, 0)).toSecsSinceEpoch();

// Three records of a minute each, ending at kEnd.
QList<BandRecord> threeMinutes()
{
    // Fields are end time in seconds, steps and step type, as the log lines below show; each
    // record starts where the one before it ends, the first at the packet's base.
    return {BandRecord{kEnd - 120, 80, 1}, BandRecord{kEnd - 60, 90, 11}, BandRecord{kEnd, 0, 2}};
}

// Builds a type 13 frame numbered 7 whose base, three minutes before kEnd by default, is the first
// record's start; both size arguments are the list's size.
QByteArray packet13(const QList<BandRecord> &records, qint64 base = kEnd - 180)
{
    return BandFrames::stepRecords2(7, qint32(base), records, qint16(records.size()), qint16(records.size()));
}

} // namespace

// A record that makes no sense is left out and logged; the packet's others
// are kept and the packet acknowledged, or the band would send it again and
// again. Bytes after the announced records are ignored; only a count beyond
// the bytes refuses the packet whole.
TEST(StepSync, ARecordThatMakesNoSenseCostsOnlyItselfAndACountBeyondTheBytesThePacket)
{
    ManualTime time(kNow);
    QList<BandRecord> endsBeforeStart = threeMinutes();
    // Record 1 now ends at kEnd - 180, before its start at kEnd - 120 where record 0 ends; record
    // 2 then starts at kEnd - 180 and is still sound.
    endsBeforeStart[1].endTime = kEnd - 180;
    QList<BandRecord> unknownType = threeMinutes();
    unknownType[2].type = 15272;
    QList<BandRecord> future = threeMinutes();
    future[2].endTime = kNow.toSecsSinceEpoch() + 2 * 24 * 3600;
    // A cut frame: a record starting in 2026 and ending in 1970, so the next
    // one starts in 1970.
    QList<BandRecord> nineteenSeventy = threeMinutes();
    // Record 1, from kEnd - 120 to 1000 s, is itself unsound, and record 2, starting at 1000 s,
    // falls before the floor, so only record 0 is kept.
    nineteenSeventy[1].endTime = 1000;
    const QByteArray good = packet13(threeMinutes());
    // good.mid(8) drops the 8-byte frame head; the body is framed again with two zero bytes after
    // its trailer.
    const QByteArray extraBytes = BandFrames::frame(BandFrames::DataRequest, 7, good.mid(8) + QByteArray(2, '\0'));
    const QByteArray whole = BandFrames::stepRecords2(7, qint32(kEnd - 180), threeMinutes(), 3, 3);
    // Drops the last two bytes of a type 13 frame, leaving half of its four-byte trailer: the
    // records still count, but no progress is reported.
    const QByteArray partialTrailer = BandFrames::frame(BandFrames::DataRequest, 7, whole.mid(8, whole.size() - 8 - 2));
    // Keeps the body's 8-byte head and two 8-byte records while the count still says three.
    const QByteArray countTooHigh = BandFrames::frame(BandFrames::DataRequest, 7, good.mid(8, 8 + 2 * 8));
    QByteArray typeFiveWithTrailer = BandFrames::stepRecords1(7, qint32(kEnd - 180), threeMinutes());
    // Type 5 packets carry no trailer, so all four added bytes are extra.
    typeFiveWithTrailer = BandFrames::frame(BandFrames::DataRequest, 7, typeFiveWithTrailer.mid(8) + QByteArray(4, '\0'));
    // A band whose clock was reset: its first record starts before the floor.
    QList<BandRecord> earlyFirst = threeMinutes();
    // Record 0 ends 30 s after the floor; with base 1000 s it starts long before it, and record 1,
    // starting at floor + 30 s, is kept.
    earlyFirst[0].endTime = StepRecordsPacket::TimeFloorMs / 1000 + 30;

    const struct
    {
        const char *name;
        QByteArray frame;
        QList<BandRecord> records; // as sent
        QList<int> kept;           // indexes of the records stored
        bool acknowledged;
        const char *logged; // in the skip or refusal line; empty when all are kept
        // Defaults to true, so only the half-trailer case needs to name it.
        bool progress = true; // type 13 only: the trailer came whole
    } cases[] = {
        {"sound packet", good, threeMinutes(), {0, 1, 2}, true, ""},
        {"sound type 5 packet", BandFrames::stepRecords1(7, qint32(kEnd - 180), threeMinutes()), threeMinutes(), {0, 1, 2}, true, ""},
        {"end before start", packet13(endsBeforeStart), endsBeforeStart, {0, 2}, true,
         "step record 1 of packet 7 skipped: a record ends before it starts"},
        {"ends in 1970", packet13(nineteenSeventy), nineteenSeventy, {0}, true,
         "step record 2 of packet 7 skipped: a record starts before the earliest time kept"},
        {"first starts before the time floor", packet13(earlyFirst, 1000), earlyFirst, {1, 2}, true,
         "step record 0 of packet 7 skipped: a record starts before the earliest time kept"},
        {"type 5, first starts before the floor", BandFrames::stepRecords1(7, 1000, earlyFirst), earlyFirst, {1, 2}, true,
         "step record 0 of packet 7 skipped"},
        {"far in the future", packet13(future), future, {0, 1}, true,
         "step record 2 of packet 7 skipped: a record ends far in the future"},
        {"unknown step type", packet13(unknownType), unknownType, {0, 1}, true,
         "step record 2 of packet 7 skipped: a record has an unknown step type"},
        {"bytes beyond count and trailer", extraBytes, threeMinutes(), {0, 1, 2}, true,
         "step packet 7: 2 bytes after its records ignored"},
        {"half a trailer", partialTrailer, threeMinutes(), {0, 1, 2}, true, "step packet 7: 2 bytes after its records ignored",
         false},
        {"type 5 with trailing bytes", typeFiveWithTrailer, threeMinutes(), {0, 1, 2}, true,
         "step packet 7: 4 bytes after its records ignored"},
        {"count beyond the bytes", countTooHigh, {}, {}, false, "more entries than the packet holds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DirectLink link;
        link.feed(c.frame);
        ASSERT_EQ(link.sink->stored.size(), c.kept.size());
        for (qsizetype i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(link.sink->stored.at(i).end_time, c.records.at(c.kept.at(i)).endTime * 1000) << i;
        EXPECT_EQ(link.written.size(), c.acknowledged ? 1 : 0) << "acknowledged unless the count runs past the bytes";
        // Byte 9 is the body's packet type, after the 8-byte frame head and the version byte.
        const bool type13 = c.frame.at(9) == 13;
        // Progress is reported only for an acknowledged type 13 packet whose trailer came whole.
        EXPECT_EQ(!link.percents.isEmpty(), c.acknowledged && type13 && c.progress);
        // syncRecords counts kept type 13 records; type 5 packets leave it at 0.
        EXPECT_EQ(link.communicator.syncRecords(), type13 ? c.kept.size() : 0);
        if (*c.logged) {
            EXPECT_TRUE(DirectLink::userLog().contains(QString::fromLatin1(c.logged))) << DirectLink::userLog().toStdString();
        }
    }
}

TEST(StepSync, RecordsGoToTheSinkUnderTheBoundMacAndAreAcknowledgedOnlyOnceKept)
{
    ManualTime time(kNow);
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    DirectLink link;
    // The same packet is fed twice: refused by the sink, nothing is written; accepted, one
    // acknowledgement is.
    link.sink->accepts = false;
    link.feed(packet13(threeMinutes()));
    EXPECT_TRUE(link.written.isEmpty()) << "a packet that was not kept is not acknowledged";

    link.sink->accepts = true;
    link.feed(packet13(threeMinutes()));
    ASSERT_EQ(link.sink->stored.size(), 3);
    EXPECT_EQ(link.written, QStringList{"fe01000c4e220007000d0000"});
    EXPECT_EQ(link.sink->stored.first().device_mac, "F4A1B2C3D4E5");
    // The packet's base becomes the first record's start: kEnd - 180 s, in ms.
    EXPECT_EQ(link.sink->stored.first().start_time, (kEnd - 180) * 1000);
    EXPECT_EQ(link.sink->stored.last().end_time, kEnd * 1000);
    // Each record's line is an entry of its own, in the records' order,
    // after the packet's count.
    const QString logged = DirectLink::userLog();
    // The stamp comes from the ManualTime set to kNow.
    const QString stamp = QStringLiteral("2026-12-10 10:00:30 +0000 ");
    const QString lines = stamp + QStringLiteral(" BluetoothLeService step2Count = 3 \n")
        + stamp + QStringLiteral(" BluetoothLeService endTime2 = %1, step = 80, sleep = 0, stepType = 1 \n").arg((kEnd - 120) * 1000)
        + stamp + QStringLiteral(" BluetoothLeService endTime2 = %1, step = 90, sleep = 0, stepType = 11 \n").arg((kEnd - 60) * 1000)
        + stamp + QStringLiteral(" BluetoothLeService endTime2 = %1, step = 0, sleep = 0, stepType = 2 \n").arg(kEnd * 1000);
    EXPECT_TRUE(logged.contains(lines)) << logged.toStdString();
}

TEST(StepSync, ASyncThatHearsNothingForItsSilenceTimeEndsUnfinishedAndClosesTheLink)
{
    ManualTime time(kNow);
    DirectLink link;
    // With 10 s of silence allowed, a frame 9 s after sending restarts the wait, so 9 s more
    // leaves the link open and the next 1 s ends the sync as Stalled.
    link.communicator.setSyncSilenceTimeoutMs(10000);
    link.communicator.sendSyncCmd();
    ASSERT_EQ(link.written.size(), 1);

    // Frames keep the sync alive.
    time.advance(9000);
    link.feed(packet13(threeMinutes()));
    time.advance(9000);
    EXPECT_EQ(link.closed, 0);
    EXPECT_FALSE(link.posted.contains(NotificationNames::SyncFinished));

    time.advance(1000);
    EXPECT_EQ(link.closed, 1);
    EXPECT_TRUE(link.syncFinished);
    EXPECT_EQ(link.percents, QList<int>{100});
    EXPECT_EQ(link.syncEnds, QList<StepSyncExchange::Outcome>{StepSyncExchange::Outcome::Stalled})
        << "only the band's sync-done report finishes a sync";
    EXPECT_EQ(link.posted, QStringList{NotificationNames::SyncFinished});
    EXPECT_EQ(link.sink->stored.size(), 3) << "what came is kept";

    // Once ended, or when the link went away, nothing waits any more.
    time.advance(60000);
    EXPECT_EQ(link.closed, 1);
    // After the end, a new sync command followed by linkClosed leaves no wait running: another
    // minute closes nothing.
    link.communicator.sendSyncCmd();
    link.communicator.linkClosed();
    time.advance(60000);
    EXPECT_EQ(link.closed, 1);
}

TEST(StepSync, NoSilenceWaitWithoutALinkOrAfterSyncDone)
{
    ManualTime time(kNow);
    DirectLink link;
    // With no link, sendSyncCmd writes nothing, so no silence wait starts.
    link.linked = false;
    link.communicator.sendSyncCmd();
    time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
    EXPECT_EQ(link.closed, 0) << "nothing went out, nothing waits";

    link.linked = true;
    link.communicator.sendSyncCmd();
    // A sync-done frame ends the sync as Done and closes the link at once; the later time-out
    // neither closes it again nor posts SyncFinished a second time.
    link.feed(BandFrames::syncDone(9, 80, false, 0, 0));
    EXPECT_EQ(link.closed, 1);
    EXPECT_EQ(link.syncEnds, QList<StepSyncExchange::Outcome>{StepSyncExchange::Outcome::Done});
    time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
    EXPECT_EQ(link.closed, 1);
    EXPECT_EQ(link.posted.count(NotificationNames::SyncFinished), 1);
}

// Records are kept under the band on the link, whatever band is current when
// they land; once the app closed the link (its user logged out), what the
// band still sends is neither kept, nor logged, nor acknowledged: the band
// keeps it for its own user's next sync.
TEST(StepSync, RecordsAreKeptUnderTheBandOnTheLinkAndNothingAfterTheAppClosedIt)
{
    ManualTime time(kNow);
    // LastWatch names a band other than the one on the link; the records must still carry the
    // link's MAC.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4B0C0D0E0F1"), PreferenceKeys::LastWatch);
    QString linked = QStringLiteral("F4A1B2C3D4E5");
    QStringList written;
    auto sink = std::make_shared<MemorySink>();
    // Writes are collected as lowercase hex and always report success; the connect reason is sync,
    // and the last callable reports the linked band's MAC, which the test later clears.
    BleCommunicator communicator{WatchLink{[&](const QByteArray &frame) {
                                               written << QString::fromLatin1(frame.toHex());
                                               return true;
                                           },
                                           [] { return int(ConnectReasonSync); }, {}, {}, {}, {}, [&] { return linked; }},
                                 LinkCollaborators{sink, {}, {}, {}}};
    communicator.receivedDataHandler(packet13(threeMinutes()));
    ASSERT_EQ(sink->stored.size(), 3);
    for (const Watch_Data &record : sink->stored)
        EXPECT_EQ(record.device_mac, "F4A1B2C3D4E5");
    ASSERT_EQ(written.size(), 1);

    // With no linked MAC, a record packet and a sync-done report are fed.
    linked.clear();
    const QString log = DirectLink::userLog();
    communicator.receivedDataHandler(packet13(threeMinutes()));
    communicator.receivedDataHandler(BandFrames::syncDone(8, 55, true, 6, 0));
    EXPECT_EQ(sink->stored.size(), 3);
    EXPECT_EQ(written.size(), 1) << "nothing acknowledged";
    // Only log text written after the snapshot is searched.
    const QString after = DirectLink::userLog().mid(log.size());
    EXPECT_FALSE(after.contains(QStringLiteral("endTime2"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("同步成功"))) << after.toStdString();
    // The battery level in the sync-done report is not stored either.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(PreferenceKeys::Watchbattery));
}
