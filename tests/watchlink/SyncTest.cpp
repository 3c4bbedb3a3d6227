// The central's sync paths run on both backends in LinkScenarioTest; what is
// here needs the simulated backend's own notion of the phone, or a band whose
// timers run on the test's manual time line (which the peer's thread cannot).
#include "tests/watchlink/BandFixture.h"
#include "tests/watchlink/SyncRecords.h"

#include "app/NotificationNames.h"
#include "platform/core/ManualTime.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/StepSyncExchange.h"

#include <gtest/gtest.h>

namespace {

// The band holds `records`, is bound, and a sync starts as the Home page
// starts one.
void syncWith(BandFixture &f, const QList<BandRecord> &records)
{
    f.band->setRecords(records);
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonSync, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().setSyncFinished(false);
    f.central().startScan();
}

} // namespace

// The phone holds a link to a band this run has never heard of: the
// simulated phone lists it with its services, so it is taken without a scan.
TEST(Sync, AHeldLinkIsConnectedWithoutScanningAndReusedWhileOpen)
{
    BandFixture f;
    f.band->setAdvertising(false);
    f.band->setHeldBySystem(true);
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk));
    EXPECT_FALSE(f.central().connectFromScan());
    EXPECT_TRUE(f.band->isConnected()) << "the alarm pages keep the link";

    const int written = int(f.band->received().size());
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk, 2));
    EXPECT_EQ(f.band->received().size(), written + 1) << "the read goes out on the held link";
    EXPECT_EQ(f.band->received().last(), QStringLiteral("fe01000b0fa50064002203"));
}

// The first record packet is cut after 20 of its 340 bytes. A band that
// sends it again after 5 s gets it stored once, whole; one that never does
// leaves the sync to end unfinished on its silence time-out.
struct CutFrameCase
{
    const char *name;
    int resendAfterMs;
    int stored;
};

class CutFrame : public testing::TestWithParam<CutFrameCase>
{
};

TEST_P(CutFrame, SwallowsNothingAndASyncThatFallsSilentEnds)
{
    const CutFrameCase &c = GetParam();
    SimBand::Config config;
    config.cutPacket = 1;
    config.resendAfterMs = c.resendAfterMs;
    BandFixture f(config);
    const QList<BandRecord> records = hourOfRecords();
    ManualTime time;
    syncWith(f, records);
    BleCommunicator &communicator = *f.central().bleCommunicator();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return communicator.bufferedBytes() == 20; }));

    time.advance(BleCommunicator::DefaultPartialFrameTimeoutMs);
    EXPECT_EQ(communicator.bufferedBytes(), 0) << "the cut frame is dropped";
    if (c.resendAfterMs >= 0) {
        time.advance(c.resendAfterMs);
        ASSERT_TRUE(f.waitFor(NotificationNames::SyncFinished));
    } else {
        time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
        EXPECT_EQ(f.posted.value(NotificationNames::SyncFinished), 1);
    }
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !f.band->isConnected(); })) << "the link is closed";
    // Resent, the packet lets the band finish; else the sync ends unfinished.
    const bool finished = c.resendAfterMs >= 0;
    EXPECT_EQ(f.posted.value(SyncSignals::Done), finished ? 1 : 0);
    EXPECT_EQ(f.posted.value(SyncSignals::Stalled), finished ? 0 : 1);
    EXPECT_TRUE(f.central().syncFinished());
    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), c.stored);
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored.at(i).end_time, records.at(i).endTime * 1000);
}

// A band whose clock was reset holds a record that starts before the
// earliest time kept. That record is left out; the rest of its packet is
// stored and every packet acknowledged, so the band sends none twice and the
// sync ends with its sync-done report.
TEST(Sync, ARecordBeforeTheTimeFloorCostsOnlyItselfAndItsPacketIsAcknowledged)
{
    BandFixture f;
    QList<BandRecord> records = hourOfRecords();
    const qint64 floorSeconds = StepRecordsPacket::TimeFloorMs / 1000;
    records.prepend(BandRecord{floorSeconds + 30, 12, 2}); // starts 60 s earlier: before the floor
    syncWith(f, records);

    ASSERT_TRUE(f.waitFor(NotificationNames::SyncFinished));
    EXPECT_EQ(f.band->acknowledgedRecords(), records.size());
    EXPECT_EQ(f.band->packetsSent(), 2) << "61 records, 40 a packet, none sent again";
    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), records.size() - 1);
    EXPECT_EQ(stored.first().start_time, (floorSeconds + 30) * 1000);
    EXPECT_EQ(stored.last().end_time, records.last().endTime * 1000);
}

TEST(Sync, ASyncTheAppEndsItselfIsNotEndedAgainByItsSilenceWait)
{
    // A band that sends the start of one frame and then nothing more.
    SimBand::Config config;
    config.cutPacket = 1;
    config.resendAfterMs = -1;
    BandFixture f(config);
    ManualTime time;
    syncWith(f, hourOfRecords());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.central().bleCommunicator()->bufferedBytes() == 20; }));

    // As the Home page's own wait does when it runs out first.
    f.central().setSyncFinished(true);
    f.central().disconnectToPeripheral(f.central().connectedDevice());
    time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !f.band->isConnected(); })) << "the link is closed";
    TestEnvironment::processEvents();
    EXPECT_EQ(f.posted.value(SyncSignals::Done), 0);
    EXPECT_EQ(f.posted.value(NotificationNames::SyncFinished), 0);
}

INSTANTIATE_TEST_SUITE_P(Sync, CutFrame,
                         testing::Values(CutFrameCase{"resent", 5000, 60}, CutFrameCase{"silent", -1, 0}),
                         [](const testing::TestParamInfo<CutFrameCase> &info) { return std::string(info.param.name); });
