// The central's main paths, run on both backends from one table of
// scenarios: the simulated backend over its local socket, and Qt Bluetooth
// over a BlueZ-shaped peer on a private system bus.
#include "tests/watchlink/LinkRig.h"
#include "tests/watchlink/SyncRecords.h"

#include "platform/ble/QtBleBackend.h"
#include "platform/ble/SimBleBackend.h"
#include "sim/bluez/BluezPeerThread.h"

#include "app/NotificationNames.h"
#include "tests/watchlink/SyncSignals.h"
#include "app/PreferenceKeys.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandActivityGenerator.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/WatchFrameBuilder.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kMac = QStringLiteral("F4A1B2C3D4E5");

// A band that refuses the next writes it is told to.
class RefusingBand : public SimBand
{
public:
    using SimBand::SimBand;
    QString onWrite(const QString &characteristic, const QByteArray &value) override
    {
        ++writes;
        if (refuse > 0) {
            --refuse;
            return QStringLiteral("busy");
        }
        return SimBand::onWrite(characteristic, value);
    }
    int refuse = 0;
    int writes = 0;
};

QList<BandRecord> dayOfRecords()
{
    const QDateTime midnight = QDate(2026, 12, 10).startOfDay();
    Clock::setFixed(midnight.addDays(1).addSecs(30));
    return BandActivityGenerator::day(midnight);
}

class LinkScenario : public testing::TestWithParam<LinkBackend>
{
protected:
    void SetUp() override
    {
        makeRig();
        using namespace NotificationNames;
        for (const QString &key : {BlePoweredOn, BleConnected, BleSearched, SyncFinished, CardDisconnect,
                                   AlarmReadOk, BackToHomePageNotification}) {
            NotificationCenter::defaultCenter().addObserver(&observer, key, [this, key](const Notification &) { ++posted[key]; });
        }
    }

    void makeRig(const LinkRig::BandMaker &makeBand = {})
    {
        rig.reset();
        countingSync = false; // the rig's end took the central with it
        rig = std::make_unique<LinkRig>(GetParam(), makeBand);
        ASSERT_TRUE(rig->isReady()) << rig->error().toStdString();
    }

    void TearDown() override
    {
        rig.reset();
        if (peer) {
            BleCentral::resetForTesting();
            BleBackend::setFactory({});
            peer->terminate();
            peer->waitForFinished(kWaitMs);
        }
    }

    // Runs the band's peer as a process of its own, as scripts/run does, in
    // place of the rig, and points the central's backend at it.
    void startPeerProcess(QStringList arguments)
    {
        rig.reset(); // the process brings its own band
        countingSync = false;
        if (GetParam() == LinkBackend::Sim) {
            const QString where = QStringLiteral("pacelet-band-proc-") + QUuid::createUuid().toString(QUuid::Id128);
            peerProgram = QStringLiteral(PACELET_BAND_SIM);
            arguments << "--socket" << where;
            BleBackend::setFactory([where] { return std::make_unique<SimBleBackend>(where); });
        } else {
            QString error;
            const QString where = BluezPeerThread::usePrivateSystemBus(&error);
            ASSERT_FALSE(where.isEmpty()) << error.toStdString();
            peerProgram = QStringLiteral(PACELET_BLUEZ_SIM);
            arguments << "--bus" << where;
            BleBackend::setFactory([] { return std::make_unique<QtBleBackend>(); });
        }
        peerArguments = arguments;
        UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
        ASSERT_TRUE(restartPeerProcess());
    }

    // Starts the peer's process (again) where it served; true once it says where.
    bool restartPeerProcess()
    {
        peer = std::make_unique<QProcess>();
        peer->start(peerProgram, peerArguments);
        return peer->waitForReadyRead(kWaitMs);
    }

    BleCentral &central()
    {
        if (!std::exchange(countingSync, true))
            SyncSignals::count(&observer, posted, percents);
        return BleCentral::sharedInstanse();
    }

    void powerUp()
    {
        central();
        ASSERT_TRUE(TestEnvironment::waitUntil([this] { return central().blepoweron(); }, kWaitMs));
    }

    // After a disconnect the central has dropped its manager; as a page does,
    // the first start makes a new one and its BlePoweredOn is the cue to start
    // again.
    void powerUpAgain()
    {
        ASSERT_TRUE(TestEnvironment::waitUntil([this] { return central().centralManager() == nullptr; }, kWaitMs));
        const int powered = posted.value(NotificationNames::BlePoweredOn);
        central().startScan();
        ASSERT_TRUE(waitFor(NotificationNames::BlePoweredOn, powered + 1));
    }

    void startWith(int reason)
    {
        central().takeLink(reason, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
        central().setSyncFinished(false);
        central().startScan();
    }

    // The band holds `records`, is bound, and a sync starts as the Home page
    // starts one.
    void syncWith(const QList<BandRecord> &records)
    {
        rig->onBand([&](SimBand &band) { band.setRecords(records); });
        UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
        powerUp();
        startWith(ConnectReasonSync);
    }

    bool waitFor(const QString &name, int count = 1)
    {
        return TestEnvironment::waitUntil([&] { return posted.value(name) >= count; }, kWaitMs);
    }

    int acknowledged() { return rig->fromBand<int>([](SimBand &b) { return b.acknowledgedRecords(); }); }
    QStringList received() { return rig->fromBand<QStringList>([](SimBand &b) { return b.received(); }); }
    bool bandLinked() { return rig->fromBand<bool>([](SimBand &b) { return b.isConnected(); }); }

    // Generous: a whole day crosses the bus on a loaded machine.
    static constexpr int kWaitMs = 30000;

    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<QProcess> peer;
    QString peerProgram;
    QStringList peerArguments;
    QObject observer;
    QMap<QString, int> posted;
    QList<int> percents;
    bool countingSync = false;
};

TEST_P(LinkScenario, ScanFindsTheBandByItsAdvertisementAndADayIsStoredExactlyOnce)
{
    const QList<BandRecord> records = dayOfRecords();
    syncWith(records);
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));

    // The MAC at the end of the manufacturer data, rebuilt from what the
    // backend reported, found the bound band.
    const QList<SearchedDeviceEntry> found = central().searchedDevice();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().mac, "f4a1b2c3d4e5");
    EXPECT_EQ(found.first().name, "Q7R");
    EXPECT_EQ(found.first().rssi, -52);
    EXPECT_TRUE(central().connectFromScan());
    EXPECT_EQ(posted.value(NotificationNames::BleConnected), 1);
    EXPECT_EQ(posted.value(SyncSignals::Done), 1);
    EXPECT_TRUE(central().syncFinished());
    EXPECT_EQ(central().bleCommunicator()->syncRecords(), records.size());
    EXPECT_EQ(percents.last(), 100);

    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), records.size());
    EXPECT_EQ(stored.first().start_time, records.first().startTime * 1000) << "the first record starts at midnight";
    for (qsizetype i = 0; i < records.size(); ++i) {
        EXPECT_EQ(stored.at(i).server_id, 0);
        EXPECT_EQ(stored.at(i).end_time, records.at(i).endTime * 1000);
        EXPECT_EQ(stored.at(i).steps, records.at(i).steps);
        EXPECT_EQ(stored.at(i).step_type, records.at(i).type);
        if (i > 0) {
            EXPECT_EQ(stored.at(i).start_time, stored.at(i - 1).end_time);
        }
    }
    EXPECT_EQ(acknowledged(), records.size()) << "each packet acknowledged once";
    EXPECT_TRUE(rig->fromBand<QStringList>([](SimBand &b) { return b.complaints(); }).isEmpty());
    UserDefaults &prefs = UserDefaults::standardUserDefaults();
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Watchbattery), "87");
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::AlarmHour), "7");
    EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Watchversion), "12");
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !bandLinked(); }, kWaitMs)) << "the link closes after sync done";
}

TEST_P(LinkScenario, TheHandshakeIsAnsweredByteForByte)
{
    syncWith(hourOfRecords());
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    const QStringList frames = received();
    ASSERT_GE(frames.size(), 4);
    EXPECT_EQ(frames.at(0), "fe01000c4e2100010a001200") << "auth response, sequence 1";
    EXPECT_EQ(frames.at(1), "fe01000e4e2300020a0010001800") << "init response, sequence 2";
    EXPECT_EQ(frames.at(2), "fe01000c4e22000300010000") << "version report acknowledged, sequence 3";
    EXPECT_TRUE(frames.at(3).startsWith("fe01000f4e22000f0003")) << "sync start, sequence 15";
    EXPECT_EQ(rig->fromBand<qint64>([](SimBand &b) { return b.phoneTime(); }), Clock::now().toSecsSinceEpoch());
    EXPECT_EQ(percents, (QList<int>{66, 100})) << "40 of 60, then 60 of 60";
}

TEST_P(LinkScenario, HostileAndSplitFramesNeitherCrashNorCorrupt)
{
    rig->onBand([](SimBand &band) {
        band.config().strayFrames = true;
        band.config().notifyChunk = 7;
    });
    syncWith(hourOfRecords());
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    EXPECT_EQ(storedRecords().size(), 60);
    EXPECT_TRUE(rig->fromBand<QStringList>([](SimBand &b) { return b.complaints(); }).isEmpty());
}

TEST_P(LinkScenario, VersionOneRecordsAreStoredInMillisecondsUnderTheBand)
{
    rig->onBand([](SimBand &band) { band.config().useV1Records = true; });
    const QList<BandRecord> records = hourOfRecords();
    syncWith(records);
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    const QList<Watch_Data> stored = storedRecords();
    ASSERT_EQ(stored.size(), 60);
    EXPECT_EQ(stored.last().end_time, records.last().endTime * 1000);
    EXPECT_EQ(stored.last().step_type, 1) << "type 5 knows only walking and rest";
    EXPECT_EQ(acknowledged(), 60);
    EXPECT_EQ(central().bleCommunicator()->syncRecords(), 0) << "type 5 packets do not count";
}

TEST_P(LinkScenario, ALinkDroppedMidSyncResumesWithoutLossOrDuplicates)
{
    rig->onBand([](SimBand &band) { band.config().dropAfterPackets = 1; });
    syncWith(hourOfRecords());
    ASSERT_TRUE(waitFor(NotificationNames::CardDisconnect));
    EXPECT_EQ(storedRecords().size(), 40);
    EXPECT_EQ(posted.value(SyncSignals::Done), 0);

    rig->onBand([](SimBand &band) { band.config().dropAfterPackets = -1; });
    powerUpAgain();
    startWith(ConnectReasonSync);
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    EXPECT_EQ(storedRecords().size(), 60);
    EXPECT_EQ(acknowledged(), 60);
}

TEST_P(LinkScenario, APacketSentAgainAfterALostAcknowledgementIsStoredOnce)
{
    rig->onBand([](SimBand &band) { band.config().loseAckOfPacket = 1; });
    syncWith(hourOfRecords());
    ASSERT_TRUE(waitFor(NotificationNames::CardDisconnect));
    EXPECT_EQ(storedRecords().size(), 40);
    EXPECT_EQ(acknowledged(), 0) << "the band never recorded the acknowledgement";

    powerUpAgain();
    startWith(ConnectReasonSync);
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    EXPECT_EQ(acknowledged(), 60) << "the first packet came again";
    EXPECT_EQ(storedRecords().size(), 60);
    EXPECT_EQ(central().bleCommunicator()->syncRecords(), 20) << "the sync counts the records it added";
}

TEST_P(LinkScenario, RecordsTheStoreRefusesAreNotAcknowledged)
{
    ASSERT_GE(WatchDataManager::sharedInstanse().getTotoalDays(), 1); // the store exists
    {
        // Another connection takes the step table away under the store.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "saboteur");
        other.setDatabaseName(WatchDataManager::storePath());
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec("ALTER TABLE Watch_Data RENAME TO Watch_Data_gone"));
        other.close();
    }
    QSqlDatabase::removeDatabase("saboteur");
    syncWith(hourOfRecords());
    // The packet's progress is reported before its records go to the store.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !percents.isEmpty(); }, kWaitMs));
    // Frames leave in order: once a later frame has reached the band, an
    // acknowledgement written for the packet would have reached it first.
    central().bleSendData(WatchFrameBuilder::readAlarms());
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    const QStringList frames = received();
    ASSERT_EQ(frames.size(), 5) << frames.join(' ').toStdString();
    EXPECT_EQ(frames.last(), QString::fromLatin1(WatchFrameBuilder::readAlarms().toHex())) << "no acknowledgement before it";
    EXPECT_EQ(acknowledged(), 0) << "the band keeps its data";
    EXPECT_EQ(posted.value(NotificationNames::SyncFinished), 0);
}

TEST_P(LinkScenario, AHeldLinkIsTakenWithoutScanningAndReusedWhileOpen)
{
    // A first link by scan makes the band known to the phone.
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    powerUp();
    startWith(ConnectReasonReadAlarms);
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    central().disconnectToPeripheral(central().connectedDevice());
    ASSERT_TRUE(waitFor(NotificationNames::CardDisconnect));

    // Now the system holds the band and it no longer advertises.
    rig->onBand([](SimBand &band) {
        band.setAdvertising(false);
        band.setHeldBySystem(true);
    });
    powerUpAgain();
    startWith(ConnectReasonReadAlarms);
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk, 2));
    EXPECT_FALSE(central().connectFromScan());
    EXPECT_TRUE(bandLinked()) << "the alarm pages keep the link";

    const qsizetype written = received().size();
    central().startScan();
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk, 3));
    EXPECT_EQ(received().size(), written + 1) << "the read goes out on the held link";
    EXPECT_EQ(received().last(), QStringLiteral("fe01000b0fa50064002203"));
    EXPECT_EQ(posted.value(NotificationNames::BleConnected), 2);
}

TEST_P(LinkScenario, ARefusedWriteIsRetriedAndAtLastDropped)
{
    RefusingBand *band = nullptr;
    makeRig([&band](QObject *parent) { return band = new RefusingBand(SimBand::Config(), parent); });
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    powerUp();
    central().setWriteRetryDelayMs(1);
    startWith(ConnectReasonReadAlarms);
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));

    rig->onBand([band](SimBand &) { band->refuse = 2; });
    central().bleSendData(WatchFrameBuilder::readAlarms());
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk, 2)) << "the piece went through on the third attempt";

    const int before = rig->fromBand<int>([band](SimBand &) { return band->writes; });
    rig->onBand([band](SimBand &) { band->refuse = BleCentral::kMaxWriteAttempts; });
    central().bleSendData(WatchFrameBuilder::readAlarms());
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return rig->fromBand<int>([band](SimBand &) { return band->writes; }) == before + BleCentral::kMaxWriteAttempts; },
        kWaitMs))
        << rig->fromBand<int>([band](SimBand &) { return band->writes; }) - before;
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central().bleNoDataToSend(); }, kWaitMs)) << "the frame was given up";
    central().bleSendData(WatchFrameBuilder::readAlarms());
    EXPECT_TRUE(waitFor(NotificationNames::AlarmReadOk, 3)) << "the link still carries frames";
}

TEST_P(LinkScenario, TheAdapterSwitchedOffWhileLinkedAndOnAgain)
{
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    powerUp();
    startWith(ConnectReasonReadAlarms);
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));

    rig->setPoweredOn(false);
    ASSERT_TRUE(waitFor(NotificationNames::BackToHomePageNotification));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central().centralManager() == nullptr; }, kWaitMs));
    EXPECT_FALSE(central().blepoweron());
    EXPECT_TRUE(central().connectedDevice().isEmpty());
    EXPECT_FALSE(bandLinked());

    // A new manager finds Bluetooth off and is dropped again; once Bluetooth
    // is back, the next start makes one that finds it on.
    central().startScan();
    ASSERT_TRUE(waitFor(NotificationNames::BackToHomePageNotification, 2));
    rig->setPoweredOn(true);
    powerUpAgain();
    rig->onBand([](SimBand &band) { band.setRecords(hourOfRecords()); });
    startWith(ConnectReasonSync);
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    EXPECT_EQ(storedRecords().size(), 60);
}

// A page that starts the central again as a link ends: its start runs once
// the ended link's manager is dropped, and the drop that the power-off asked
// for in the same turn must not take the new manager with it.
TEST_P(LinkScenario, AStartAsTheAdapterGoesOffKeepsItsManagerWhichFindsBluetoothOff)
{
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    powerUp();
    startWith(ConnectReasonReadAlarms);
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));

    QObject page;
    NotificationCenter::defaultCenter().addObserver(&page, NotificationNames::CardDisconnect, [this, &page](const Notification &) {
        QTimer::singleShot(0, &page, [this] { central().startScan(); });
    });
    rig->setPoweredOn(false);
    ASSERT_TRUE(waitFor(NotificationNames::CardDisconnect));
    ASSERT_TRUE(waitFor(NotificationNames::BackToHomePageNotification, 2))
        << "the ended link's manager told the power-off, and the new one found it off; posted "
        << posted.value(NotificationNames::BackToHomePageNotification);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central().centralManager() == nullptr; }, kWaitMs));
    EXPECT_FALSE(central().blepoweron());
}

TEST_P(LinkScenario, TheAdapterSwitchedOffMidSyncLosesNothingAndStoresNothingTwice)
{
    bool switchedOff = false;
    QObject switcher;
    QObject::connect(&central().bleCommunicator()->stepSync(), &StepSyncExchange::progress, &switcher, [&] {
        if (!std::exchange(switchedOff, true))
            rig->setPoweredOn(false);
    });
    syncWith(hourOfRecords());
    ASSERT_TRUE(waitFor(NotificationNames::BackToHomePageNotification));
    EXPECT_EQ(posted.value(NotificationNames::SyncFinished), 0);

    rig->setPoweredOn(true);
    powerUpAgain();
    startWith(ConnectReasonSync);
    ASSERT_TRUE(waitFor(NotificationNames::SyncFinished));
    EXPECT_EQ(storedRecords().size(), 60);
    EXPECT_EQ(acknowledged(), 60);
}

// The band's peer as the process scripts/run starts: pacelet-band-sim on a
// local socket, or pacelet-bluez-sim on the private system bus.
TEST_P(LinkScenario, TheBandsPeerRunsAsAProcessOfItsOwn)
{
    // Two days: with one, a run in the first minute after midnight would find
    // the band holding no record yet.
    startPeerProcess({"--days", "2", "--packet-delay", "0"});
    powerUp();
    startWith(ConnectReasonSync);
    EXPECT_TRUE(waitFor(NotificationNames::SyncFinished));
    EXPECT_GT(storedRecords().size(), 0);
}

// The band goes out of reach mid-sync and comes back, as by hand with
// scripts/run: pacelet-band-sim killed and started again on its socket, or
// pacelet-bluez-sim told to drop the link. Every sync after reaches it; one
// whose start went out on a link that answers nothing would wait out the
// step sync's silence instead.
TEST_P(LinkScenario, ABandPeerLostMidSyncIsReachedByEverySyncAfter)
{
    startPeerProcess({"--days", "3"});
    bool lost = false;
    QObject loser;
    QObject::connect(&central().bleCommunicator()->stepSync(), &StepSyncExchange::progress, &loser, [&] {
        if (std::exchange(lost, true))
            return;
        if (GetParam() == LinkBackend::Sim) {
            peer->kill();
            peer->waitForFinished(kWaitMs);
        } else {
            peer->write("drop\n");
        }
    });
    powerUp();
    central().bleCommunicator()->setSyncSilenceTimeoutMs(10 * kWaitMs);
    startWith(ConnectReasonSync);
    ASSERT_TRUE(waitFor(NotificationNames::CardDisconnect));
    EXPECT_EQ(posted.value(NotificationNames::SyncFinished), 0);
    const qsizetype beforeLoss = storedRecords().size();
    if (GetParam() == LinkBackend::Sim) {
        ASSERT_TRUE(restartPeerProcess());
    }

    qsizetype synced = 0;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        powerUpAgain();
        startWith(ConnectReasonSync);
        ASSERT_TRUE(waitFor(NotificationNames::SyncFinished, round)) << "the sync reached the band";
        synced = storedRecords().size();
        EXPECT_GT(synced, beforeLoss);
    }
    EXPECT_EQ(storedRecords().size(), synced) << "the second sync found nothing new";
}

INSTANTIATE_TEST_SUITE_P(Backends, LinkScenario, testing::Values(LinkBackend::Sim, LinkBackend::Qt),
                         [](const testing::TestParamInfo<LinkBackend> &info) { return testing::PrintToString(info.param); });

} // namespace
