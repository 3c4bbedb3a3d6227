#include "tests/watchlink/DirectLink.h"

#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandFrames.h"
#include "watchlink/StepSyncExchange.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 10), QTime(10, 0, 30));
const qint64 kEnd = QDateTime(QDate(2026, 12, 10), QTime(10, 0)).toSecsSinceEpoch();

// Three records of a minute each, ending at kEnd.
QList<BandRecord> threeMinutes()
{
    return {BandRecord{kEnd - 120, 80, 1}, BandRecord{kEnd - 60, 90, 11}, BandRecord{kEnd, 0, 2}};
}

QByteArray packet13(const QList<BandRecord> &records, qint64 base = kEnd - 180)
{
    return BandFrames::stepRecords2(7, qint32(base), records, qint16(records.size()), qint16(records.size()));
}

} // namespace

TEST(StepSync, APacketWhoseRecordsDoNotAllMakeSenseIsRefusedWhole)
{
    ManualTime time(kNow);
    QList<BandRecord> endsBeforeStart = threeMinutes();
    endsBeforeStart[1].endTime = kEnd - 180;
    QList<BandRecord> unknownType = threeMinutes();
    unknownType[2].type = 15272;
    QList<BandRecord> future = threeMinutes();
    future[2].endTime = kNow.toSecsSinceEpoch() + 2 * 24 * 3600;
    // The cut frame: a record starting in 2026 and ending in 1970.
    QList<BandRecord> nineteenSeventy = threeMinutes();
    nineteenSeventy[1].endTime = 1000;
    const QByteArray good = packet13(threeMinutes());
    const QByteArray extraBytes = BandFrames::frame(BandFrames::DataRequest, 7, good.mid(8) + QByteArray(2, '\0'));
    const QByteArray countTooHigh = BandFrames::frame(BandFrames::DataRequest, 7, good.mid(8, 8 + 2 * 8));
    QByteArray typeFiveWithTrailer = BandFrames::stepRecords1(7, qint32(kEnd - 180), threeMinutes());
    typeFiveWithTrailer = BandFrames::frame(BandFrames::DataRequest, 7, typeFiveWithTrailer.mid(8) + QByteArray(4, '\0'));

    const struct
    {
        const char *name;
        QByteArray frame;
        int stored;
        const char *logged; // in the refusal line; empty when accepted
    } cases[] = {
        {"sound packet", good, 3, ""},
        {"sound type 5 packet", BandFrames::stepRecords1(7, qint32(kEnd - 180), threeMinutes()), 3, ""},
        {"end before start", packet13(endsBeforeStart), 0, "ends before it starts"},
        {"ends in 1970", packet13(nineteenSeventy), 0, "ends before it starts"},
        {"starts before the time floor", packet13(threeMinutes(), 1000), 0, "before the earliest time"},
        {"far in the future", packet13(future), 0, "far in the future"},
        {"unknown step type", packet13(unknownType), 0, "unknown step type"},
        {"bytes beyond count and trailer", extraBytes, 0, "does not match"},
        {"type 5 with a trailer", typeFiveWithTrailer, 0, "does not match"},
        {"count beyond the bytes", countTooHigh, 0, "more entries than the packet holds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DirectLink link;
        link.feed(c.frame);
        EXPECT_EQ(link.sink->stored.size(), c.stored);
        const bool accepted = QByteArray(c.logged).isEmpty();
        EXPECT_EQ(link.written.size(), accepted ? 1 : 0) << "acknowledged only when kept";
        EXPECT_EQ(link.posted.contains(NotificationNames::PercentPost), accepted && c.frame.at(9) == 13);
        EXPECT_EQ(link.communicator.syncRecords(), accepted && c.frame.at(9) == 13 ? 3 : 0);
        if (!accepted) {
            EXPECT_TRUE(DirectLink::userLog().contains(QString::fromLatin1(c.logged))) << DirectLink::userLog().toStdString();
        }
    }
}

TEST(StepSync, RecordsGoToTheSinkUnderTheBoundMacAndAreAcknowledgedOnlyOnceKept)
{
    ManualTime time(kNow);
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    DirectLink link;
    link.sink->accepts = false;
    link.feed(packet13(threeMinutes()));
    EXPECT_TRUE(link.written.isEmpty()) << "a packet that was not kept is not acknowledged";

    link.sink->accepts = true;
    link.feed(packet13(threeMinutes()));
    ASSERT_EQ(link.sink->stored.size(), 3);
    EXPECT_EQ(link.written, QStringList{"fe01000c4e220007000d0000"});
    EXPECT_EQ(link.sink->stored.first().device_mac, "F4A1B2C3D4E5");
    EXPECT_EQ(link.sink->stored.first().start_time, (kEnd - 180) * 1000);
    EXPECT_EQ(link.sink->stored.last().end_time, kEnd * 1000);
    EXPECT_TRUE(DirectLink::userLog().contains(QStringLiteral("endTime2 = %1, step = 0, sleep = 0, stepType = 2").arg(kEnd * 1000)))
        << "the per-record line reaches the log";
}

TEST(StepSync, ASyncThatHearsNothingForItsSilenceTimeEndsAndClosesTheLink)
{
    ManualTime time(kNow);
    DirectLink link;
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
    EXPECT_EQ(link.posted, (QStringList{NotificationNames::PercentPost, NotificationNames::SyncData, NotificationNames::SyncFinished}));
    EXPECT_EQ(link.sink->stored.size(), 3) << "what came is kept";

    // Once ended, or when the link went away, nothing waits any more.
    time.advance(60000);
    EXPECT_EQ(link.closed, 1);
    link.communicator.sendSyncCmd();
    link.communicator.linkClosed();
    time.advance(60000);
    EXPECT_EQ(link.closed, 1);
}

TEST(StepSync, NoSilenceWaitWithoutALinkOrAfterSyncDone)
{
    ManualTime time(kNow);
    DirectLink link;
    link.linked = false;
    link.communicator.sendSyncCmd();
    time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
    EXPECT_EQ(link.closed, 0) << "nothing went out, nothing waits";

    link.linked = true;
    link.communicator.sendSyncCmd();
    link.feed(BandFrames::syncDone(9, 80, false, 0, 0));
    EXPECT_EQ(link.closed, 1);
    time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
    EXPECT_EQ(link.closed, 1);
    EXPECT_EQ(link.posted.count(NotificationNames::SyncFinished), 1);
}
