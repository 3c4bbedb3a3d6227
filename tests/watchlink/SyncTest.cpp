#include "tests/watchlink/BandFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/ManualTime.h"
#include "sim/band/BandActivityGenerator.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StepSyncExchange.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Sixty minutes of records ending at 10:00 on a fixed day, and the clock set
// just after them.
QList<BandRecord> hourOfRecords()
{
    const QDateTime end(QDate(2026, 12, 10), QTime(10, 0));
    QList<BandRecord> records;
    for (int m = 59; m >= 0; --m)
        records.append(BandRecord{end.toSecsSinceEpoch() - m * 60, 80 + m, m < 30 ? 1 : 11});
    Clock::setFixed(end.addSecs(30));
    return records;
}

QList<Watch_Data> storedRecords()
{
    return WatchDataManager::sharedInstanse().selectDataWithStartTime(0, std::numeric_limits<qint64>::max(), "F4A1B2C3D4E5");
}

void runSync(BandFixture &f)
{
    f.central().setConnectReason(ConnectReasonSync);
    f.central().setSyncFinished(false);
    f.central().startScan();
}

// The band holds `records`, is bound, and a sync starts as the Home page
// starts one.
void syncWith(BandFixture &f, const QList<BandRecord> &records)
{
    f.band->setRecords(records);
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    runSync(f);
}

} // namespace

TEST(Sync, ScanConnectsTheBoundBandAndStoresExactlyItsRecords)
{
    BandFixture f;
    const QList<BandRecord> records = hourOfRecords();
    syncWith(f, records);
    ASSERT_TRUE(f.waitFor("sync_finished"));

    EXPECT_EQ(f.posted.value("ble_connected"), 1);
    EXPECT_EQ(f.posted.value("syncData"), 1);
    EXPECT_TRUE(f.central().syncFinished());
    EXPECT_EQ(f.central().bleCommunicator()->syncRecords(), 60);
    EXPECT_EQ(f.percents, (QStringList{"66", "100"})) << "40 of 60, then 60 of 60";

    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), 60);
    EXPECT_EQ(stored.first().start_time, (records.first().endTime - 60) * 1000);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(stored.at(i).end_time, records.at(i).endTime * 1000);
        EXPECT_EQ(stored.at(i).steps, records.at(i).steps);
        EXPECT_EQ(stored.at(i).step_type, records.at(i).type);
        EXPECT_EQ(stored.at(i).server_id, 0);
        if (i > 0) {
            EXPECT_EQ(stored.at(i).start_time, stored.at(i - 1).end_time);
        }
    }
    EXPECT_EQ(f.band->acknowledgedRecords(), 60) << "each packet acknowledged once";
    EXPECT_TRUE(f.band->complaints().isEmpty()) << f.band->complaints().join("; ").toStdString();

    UserDefaults &prefs = UserDefaults::standardUserDefaults();
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Watchbattery), "87");
    EXPECT_EQ(prefs.integerForKey(PreferenceKeys::AlarmDefault), 1);
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::AlarmHour), "7");
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::AlarmMinite), "30");
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Watchversion), "12");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !f.band->isConnected(); })) << "the link closes after sync done";
}

TEST(Sync, HandshakeIsAnsweredByteForByteWithTheRequestSequence)
{
    BandFixture f;
    syncWith(f, hourOfRecords());
    ASSERT_TRUE(f.waitFor("sync_finished"));
    const QStringList received = f.band->received();
    ASSERT_GE(received.size(), 4);
    EXPECT_EQ(received.at(0), "fe01000c4e2100010a001200") << "auth response, sequence 1";
    EXPECT_EQ(received.at(1), "fe01000e4e2300020a0010001800") << "init response, sequence 2";
    EXPECT_EQ(received.at(2), "fe01000c4e22000300010000") << "version report acknowledged, sequence 3";
    EXPECT_TRUE(received.at(3).startsWith("fe01000f4e22000f0003")) << "sync start, sequence 15";
    EXPECT_EQ(f.band->phoneTime(), Clock::now().toSecsSinceEpoch());
}

TEST(Sync, ADroppedLinkKeepsWhatWasStoredAndTheNextSyncAddsNoDuplicates)
{
    SimBand::Config config;
    config.dropAfterPackets = 1;
    BandFixture f(config);
    syncWith(f, hourOfRecords());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.posted.value("card_disconnect") == 1; }));
    EXPECT_EQ(storedRecords().size(), 40);
    EXPECT_EQ(f.posted.value("syncData"), 0);

    f.band->config().dropAfterPackets = -1;
    f.powerUpAgain();
    runSync(f);
    ASSERT_TRUE(f.waitFor("sync_finished"));
    EXPECT_EQ(storedRecords().size(), 60);
}

TEST(Sync, APacketSentAgainAfterALostAcknowledgementIsNotStoredTwice)
{
    SimBand::Config config;
    config.loseAckOfPacket = 1;
    BandFixture f(config);
    syncWith(f, hourOfRecords());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.posted.value("card_disconnect") == 1; }));
    EXPECT_EQ(storedRecords().size(), 40);
    EXPECT_EQ(f.band->acknowledgedRecords(), 0) << "the band never recorded the acknowledgement";

    f.powerUpAgain();
    runSync(f);
    ASSERT_TRUE(f.waitFor("sync_finished"));
    EXPECT_EQ(f.band->acknowledgedRecords(), 60) << "the first packet came again";
    EXPECT_EQ(storedRecords().size(), 60);
}

TEST(Sync, HostileAndSplitFramesNeitherCrashNorCorrupt)
{
    SimBand::Config config;
    config.strayFrames = true;
    config.notifyChunk = 7;
    BandFixture f(config);
    syncWith(f, hourOfRecords());
    ASSERT_TRUE(f.waitFor("sync_finished"));
    EXPECT_EQ(storedRecords().size(), 60);
    EXPECT_TRUE(f.band->complaints().isEmpty());
}

TEST(Sync, VersionOneRecordsAreStoredInMillisecondsUnderTheBand)
{
    SimBand::Config config;
    config.useV1Records = true;
    BandFixture f(config);
    const QList<BandRecord> records = hourOfRecords();
    syncWith(f, records);
    ASSERT_TRUE(f.waitFor("sync_finished"));
    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), 60);
    EXPECT_EQ(stored.last().end_time, records.last().endTime * 1000);
    EXPECT_EQ(stored.last().step_type, 1) << "type 5 knows only walking and rest";
    EXPECT_EQ(f.band->acknowledgedRecords(), 60);
    EXPECT_EQ(f.central().bleCommunicator()->syncRecords(), 0) << "type 5 packets do not count";
}

TEST(Sync, AHeldLinkIsConnectedWithoutScanningAndReusedWhileOpen)
{
    BandFixture f;
    f.band->setAdvertising(false);
    f.band->setHeldBySystem(true);
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().setConnectReason(ConnectReasonReadAlarms);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor("ALARM_READ_OK"));
    EXPECT_FALSE(f.central().connectFromScan());
    EXPECT_TRUE(f.band->isConnected()) << "the alarm pages keep the link";

    const int written = int(f.band->received().size());
    f.central().startScan();
    ASSERT_TRUE(f.waitFor("ALARM_READ_OK", 2));
    EXPECT_EQ(f.band->received().size(), written + 1) << "the read goes out on the held link";
    EXPECT_EQ(f.band->received().last(), QStringLiteral("fe01000b0fa50064002203"));
}

TEST(Sync, TheBandRunsAsAProcessOfItsOwn)
{
    const QString socket = QStringLiteral("pacelet-band-proc-") + QUuid::createUuid().toString(QUuid::Id128);
    QProcess band;
    band.start(QStringLiteral(PACELET_BAND_SIM), {"--socket", socket, "--days", "1", "--packet-delay", "0"});
    ASSERT_TRUE(band.waitForReadyRead(5000)) << "the simulator says where it listens";
    BleBackend::setFactory([socket] { return std::make_unique<SimBleBackend>(socket); });
    UserDefaults::standardUserDefaults().setObject("F4A1B2C3D4E5", PreferenceKeys::LastWatch);
    QObject observer;
    int finished = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, "sync_finished", [&](const Notification &) { ++finished; });
    BleCentral &central = BleCentral::sharedInstanse();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.blepoweron(); }));
    central.setConnectReason(ConnectReasonSync);
    central.startScan();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return finished == 1; }, 20000));
    EXPECT_GT(storedRecords().size(), 0);
    BleBackend::setFactory({});
    band.terminate();
    band.waitForFinished(3000);
}

// The first record packet is cut after 20 of its 340 bytes. A band that
// sends it again after 5 s gets it stored once, whole; one that never does
// leaves the sync to end on its silence time-out, the page told as at an end.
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
        ASSERT_TRUE(f.waitFor("sync_finished"));
    } else {
        time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
        EXPECT_EQ(f.posted.value("sync_finished"), 1);
    }
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !f.band->isConnected(); })) << "the link is closed";
    EXPECT_EQ(f.posted.value("syncData"), 1);
    EXPECT_TRUE(f.central().syncFinished());
    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), c.stored);
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored.at(i).end_time, records.at(i).endTime * 1000);
}

INSTANTIATE_TEST_SUITE_P(Sync, CutFrame,
                         testing::Values(CutFrameCase{"resent", 5000, 60}, CutFrameCase{"silent", -1, 0}),
                         [](const testing::TestParamInfo<CutFrameCase> &info) { return std::string(info.param.name); });
