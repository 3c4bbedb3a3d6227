// The firmware update from end to end, as the demo runs it: the simulated
// service host publishes a newer image, the simulated band reports an older
// one over the local-socket link; the first sync fetches and keeps the image,
// the next one offers it and serves the band's requests, and the band runs
// the new version from then on.
#include "tests/watchlink/BandFixture.h"

#include "app/NotificationNames.h"
#include "platform/core/ManualTime.h"
#include "sim/servicehost/SimFirmwareEndpoints.h"
#include "tests/support/ServiceHostTest.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CheckDeviceVersionUpdate.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"

#include <QFile>
#include <QMutex>

namespace {

const QString kMac = QStringLiteral("F4A1B2C3D4E5");
// 106 pieces of 250 bytes: the 13th starts at 12.3 % and the 53rd at 50 %.
constexpr int kImageBytes = 26500;
constexpr int kPieceBytes = 250;
constexpr int kWaitMs = 30000;

class FirmwareFlow : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        LinkCollaborators collaborators = BleCentral::collaborators();
        collaborators.firmwareCheck = &CheckDeviceVersionUpdate::checkInBackground;
        BleCentral::setCollaborators(collaborators);
        SimFirmwareEndpoints::seedDemo(host);
        release = host.state().firmware.releases.value(QStringLiteral("VT9"));
        release.image = SimFirmwareState::image(13, kImageBytes);
        SimFirmwareEndpoints::publish(host, release);
        band.band->config().firmware.chunk = kPieceBytes;
        band.band->config().packetDelayMs = 0;
        QObject::connect(&band.central().bleCommunicator()->firmwareTransfer(), &FirmwareTransferExchange::progress, &observer,
                         [this](float value) {
                             QMutexLocker locker(&lock);
                             progress << value;
                         });
        UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    }

    void TearDown() override
    {
        ServiceHostTest::TearDown();
    }

    // A visit of the Home page: a sync over a fresh link.
    void sync(int visit)
    {
        openLink(visit, ConnectReasonSync);
        band.central().setSyncFinished(false);
        band.central().startScan();
    }

    // A page (or a bind) that opens a fresh link under its reason.
    void open(int visit, int reason, QObject *owner)
    {
        openLink(visit, reason, owner);
        band.central().startScan();
    }

    void openLink(int visit, int reason, QObject *owner = nullptr)
    {
        if (visit == 1) {
            band.central();
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.central().blepoweron(); }, kWaitMs));
        } else {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.central().centralManager() == nullptr; }, kWaitMs));
            const int powered = band.posted.value("BlePoweredOn");
            band.central().startScan();
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.posted.value("BlePoweredOn") > powered; }, kWaitMs));
        }
        band.central().takeLink(reason, owner, BleCentral::Task::None, BleCentral::Start::Owner);
    }

    // Frames the band has read whose command (and data type) are these.
    int framesRead(const char *command, const char *dataType = nullptr)
    {
        int count = 0;
        for (const QString &frame : band.band->received()) {
            if (frame.mid(8, 4) == QLatin1String(command) && (!dataType || frame.mid(16, 4) == QLatin1String(dataType)))
                ++count;
        }
        return count;
    }

    // The image is already downloaded, as a first visit leaves it.
    void downloaded(const QByteArray &image)
    {
        ASSERT_TRUE(FirmwareImageFile::write(QStringLiteral("VT9_13.bin"), image));
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("13"), PreferenceKeys::Serverwatchversion);
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("VT9"), PreferenceKeys::Serverwatchmodel);
        band.band->setRecords({});
    }

    QList<float> progressSoFar()
    {
        QMutexLocker locker(&lock);
        return progress;
    }

    BandFixture band;
    SimFirmwareState::Release release;
    QObject observer;
    QMutex lock;
    QList<float> progress;
};

TEST_F(FirmwareFlow, TheFirstVisitFetchesTheImageTheNextInstallsItAndTheBandReportsTheNewVersion)
{
    UserDefaults &prefs = UserDefaults::standardUserDefaults();
    band.band->setRecords({});

    sync(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return prefs.stringForKey(PreferenceKeys::Serverwatchversion) == "13"; }, kWaitMs));
    QFile stored(FirmwareImageFile::path(QStringLiteral("VT9_13.bin")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), release.image);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !band.band->isConnected(); }, kWaitMs)) << "the sync's end closes the link";
    EXPECT_EQ(band.band->firmware().offers(), 0);

    ManualTime time;
    sync(2);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->config().firmwareVersion == 13; }, kWaitMs))
        << band.band->complaints().join('\n').toStdString();
    EXPECT_EQ(band.band->firmware().rebuilt(), release.image);
    EXPECT_EQ(band.band->firmware().piecesReceived(), kImageBytes / kPieceBytes);
    EXPECT_TRUE(band.band->complaints().isEmpty()) << band.band->complaints().join('\n').toStdString();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !progressSoFar().isEmpty() && progressSoFar().last() == 1.0f; }, kWaitMs));
    const QList<float> values = progressSoFar();
    ASSERT_EQ(values.size(), kImageBytes / kPieceBytes + 1);
    EXPECT_EQ(values.first(), 0.0f);
    EXPECT_FLOAT_EQ(values.at(13), 3250.0f / kImageBytes);
    EXPECT_EQ(values.at(53), 0.5f);
    EXPECT_EQ(values.at(values.size() - 2), float(kImageBytes - kPieceBytes) / kImageBytes);

    // The link stays for the wait after the last piece, then closes.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.posted.value(SyncSignals::Done) >= 2; }, kWaitMs));
    time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs - 1);
    TestEnvironment::processEvents();
    EXPECT_TRUE(band.band->isConnected());
    time.advance(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !band.band->isConnected(); }, kWaitMs));

    sync(3);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return prefs.stringForKey(PreferenceKeys::Watchversion) == "13"; }, kWaitMs));
    EXPECT_EQ(band.band->firmware().offers(), 1) << "no second offer once the band runs the image";
}

TEST_F(FirmwareFlow, TheBandGetsTheImageWhateverOrderAndSizeItAsksIn)
{
    struct Case
    {
        const char *what;
        int chunk;
        bool shuffle;
        bool askPastEnd;
    };
    const QByteArray image = SimFirmwareState::image(13, 3001);
    ManualTime time;
    int visit = 0;
    for (const Case &c : {Case{"pieces of 1000", 1000, false, false}, Case{"shuffled", 128, true, false},
                          Case{"a request past the end mid-transfer", 256, false, true}}) {
        SCOPED_TRACE(c.what);
        downloaded(image);
        band.band->config().firmwareVersion = 12;
        band.band->config().firmware = {c.chunk, c.shuffle, c.askPastEnd};
        const int offers = band.band->firmware().offers();
        sync(++visit);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->config().firmwareVersion == 13; }, kWaitMs))
            << band.band->complaints().join('\n').toStdString();
        EXPECT_EQ(band.band->firmware().offers(), offers + 1);
        EXPECT_EQ(band.band->firmware().rebuilt(), image);
        EXPECT_TRUE(band.band->complaints().isEmpty()) << band.band->complaints().join('\n').toStdString();
        // The link closes after the wait that follows the last piece.
        time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !band.band->isConnected(); }, kWaitMs));
    }
}

TEST_F(FirmwareFlow, ALinkLostMidTransferEndsItAndTheNextLinkOffersTheImageAgain)
{
    QObject failures;
    int failed = 0;
    QObject::connect(&band.central().bleCommunicator()->firmwareTransfer(), &FirmwareTransferExchange::failed, &failures,
                     [&] { ++failed; });
    const QByteArray image = SimFirmwareState::image(13, 6000);
    downloaded(image);
    band.band->config().firmware.chunk = 100;
    // The band drops the link as the third of 60 pieces arrives: mid-transfer
    // however fast the pieces go.
    band.band->config().dropAfterPieces = 3;
    sync(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return failed == 1; }, kWaitMs));
    EXPECT_EQ(band.band->firmware().piecesReceived(), 3);
    EXPECT_FALSE(band.central().bleCommunicator()->updaterom());
    EXPECT_EQ(band.band->config().firmwareVersion, 12);

    sync(2);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->config().firmwareVersion == 13; }, kWaitMs))
        << band.band->complaints().join('\n').toStdString();
    EXPECT_EQ(band.band->firmware().offers(), 2);
    EXPECT_EQ(band.band->firmware().rebuilt(), image);
    EXPECT_EQ(failed, 1);
}

// A page or a bind that opened the link for its own exchange keeps it: the
// band's report of its older firmware is acknowledged, nothing is offered and
// the link outlives the time an install would have closed it; the next sync
// installs.
TEST_F(FirmwareFlow, AnInstallWaitsForASyncsLinkAndLeavesALinkAPageOrABindHolds)
{
    const QByteArray image = SimFirmwareState::image(13, 3001);
    ManualTime time;
    const struct
    {
        const char *what;
        int reason;
    } cases[] = {{"the alarm list", ConnectReasonReadAlarms}, {"a bind waiting for the key", ConnectReasonBind}};
    int visit = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        downloaded(image);
        band.band->config().firmwareVersion = 12;
        band.band->config().firmware.chunk = 1000;
        band.band->config().bindAnswer = -1; // the key is not pressed yet
        band.central().setWillBindDeviceMac(kMac);
        const int offers = band.band->firmware().offers();
        const int acks = framesRead("4e22", "0001");
        const int controls = framesRead("0fa5");
        {
            QObject page;
            open(++visit, c.reason, &page);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return framesRead("0fa5") > controls; }, kWaitMs))
                << "the reason's own frame went out once the link was ready";
            EXPECT_EQ(framesRead("4e22", "0001"), acks + 1) << "the version report is acknowledged";
            time.advance(FirmwareTransferExchange::StallTimeoutMs + FirmwareTransferExchange::DefaultDisconnectDelayMs);
            TestEnvironment::processEvents();
            EXPECT_TRUE(band.band->isConnected());
            EXPECT_EQ(band.band->firmware().offers(), offers);
            EXPECT_FALSE(band.central().bleCommunicator()->updaterom());
            if (c.reason == ConnectReasonReadAlarms) {
                const int saved = band.posted.value(NotificationNames::AlarmSetOk);
                ASSERT_TRUE(band.central().bleCommunicator()->sendAlarmConfigWithIndex(0, 1, 7, 15));
                ASSERT_TRUE(band.waitFor(NotificationNames::AlarmSetOk, saved + 1)) << "a save still reaches the band";
            }
            // As the page does when it is left.
            band.central().disconnectToPeripheral(band.central().connectedDevice());
        }

        sync(++visit);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->config().firmwareVersion == 13; }, kWaitMs))
            << band.band->complaints().join('\n').toStdString();
        EXPECT_EQ(band.band->firmware().offers(), offers + 1);
        EXPECT_EQ(band.band->firmware().rebuilt(), image);
        time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !band.band->isConnected(); }, kWaitMs));
    }
}

// An install holds the link from its offer to its close, whoever asks
// meanwhile: the alarm list's read waits behind it (nothing of its own goes
// out on the install's link, the ring runs to its end), a card operation is
// refused; once the install has closed its link the list gets one of its own
// and keeps it.
TEST_F(FirmwareFlow, AnInstallHoldsTheLinkUntilItsCloseAndAPageWaitsBehindIt)
{
    ManualTime time;
    const QByteArray image = SimFirmwareState::image(13, 3001);
    downloaded(image);
    band.band->config().firmware.chunk = 500;
    constexpr int kPause = 1000; // the band asks each piece a second after the last came
    band.band->config().firmware.requestDelayMs = kPause;
    sync(1);
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, 1, kWaitMs));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !progressSoFar().isEmpty(); }, kWaitMs));
    BleCentral &central = band.central();
    EXPECT_EQ(central.busyTask(), BleCentral::Task::Install);

    QObject alarmList;
    QObject cardPage;
    QList<BleCentral::Claim> settled;
    EXPECT_EQ(central.takeLinkOrWait(ConnectReasonReadAlarms, &alarmList, BleCentral::kWaitLimitMs,
                                        [&](BleCentral::Claim claim) { settled << claim; }),
              BleCentral::Claim::Waiting);
    EXPECT_EQ(central.takeLink(ConnectReasonTransitCard, &cardPage), BleCentral::Claim::Busy);
    EXPECT_EQ(central.connectReason(), ConnectReasonSync);

    const int controls = framesRead("0fa5");
    // Piece by piece, as the band asks. The band starts its pause only once
    // the piece has reached it, which may be after the app showed it sent:
    // the pause is moved on again (a few times at most, well within the stall
    // time) until the next piece goes out.
    while (progressSoFar().last() != 1.0f) {
        const qsizetype pieces = progressSoFar().size();
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return band.band->firmware().piecesReceived() >= pieces; }, kWaitMs));
        bool nextSent = false;
        for (int pause = 0; pause < 5 && !nextSent; ++pause) {
            time.advance(kPause);
            nextSent = TestEnvironment::waitUntil([&] { return progressSoFar().size() > pieces; }, kWaitMs / 5);
        }
        ASSERT_TRUE(nextSent) << "the ring stopped at " << progressSoFar().last();
    }
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->config().firmwareVersion == 13; }, kWaitMs))
        << band.band->complaints().join('\n').toStdString();
    EXPECT_EQ(band.band->firmware().rebuilt(), image);
    EXPECT_EQ(progressSoFar().last(), 1.0f);
    EXPECT_TRUE(settled.isEmpty()) << "the list still waits for the install's close";
    EXPECT_EQ(framesRead("0fa5"), controls) << "no read on the install's link";
    EXPECT_EQ(central.takeLink(ConnectReasonTransitCard, &cardPage), BleCentral::Claim::Busy);

    const int powered = band.posted.value(NotificationNames::BlePoweredOn);
    time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !settled.isEmpty(); }, kWaitMs));
    EXPECT_EQ(settled, QList<BleCentral::Claim>{BleCentral::Claim::Taken});
    EXPECT_GE(band.posted.value(NotificationNames::CardDisconnect), 1) << "granted once the install's link had closed";
    // As the list does once the new central manager is on.
    ASSERT_TRUE(band.waitFor(NotificationNames::BlePoweredOn, powered + 1, kWaitMs));
    central.startScan();
    ASSERT_TRUE(band.waitFor(NotificationNames::AlarmReadOk, 1, kWaitMs));
    EXPECT_EQ(central.connectReasonOwner(), &alarmList);
    EXPECT_EQ(central.busyTask(), BleCentral::Task::None);
    time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
    TestEnvironment::processEvents();
    EXPECT_TRUE(band.band->isConnected());
    ASSERT_TRUE(central.bleCommunicator()->sendAlarmConfigWithIndex(1, 1, 8, 0));
    ASSERT_TRUE(band.waitFor(NotificationNames::AlarmSetOk, 1, kWaitMs));
}

// A band that asks for no piece after the offer: the list that waited gets
// the link after the stall time, nobody is told an update stopped (none
// started), and the next sync's link makes no offer: the service is asked
// again first.
TEST_F(FirmwareFlow, AnOfferTheBandNeverTakesUpEndsQuietlyAndIsNotMadeOnEveryLink)
{
    ManualTime time;
    downloaded(SimFirmwareState::image(13, 3001));
    band.band->config().firmware.ignoreOffer = true;
    int stopped = 0;
    QObject::connect(&band.central().bleCommunicator()->firmwareTransfer(), &FirmwareTransferExchange::failed, &observer,
                     [&] { ++stopped; });
    sync(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->firmware().offers() == 1; }, kWaitMs));
    // The sync ends beside the install; time moved on before it had would
    // end it by its silence wait, closing the link the list is to read on.
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, 1, kWaitMs));
    BleCentral &central = band.central();
    QObject alarmList;
    QList<BleCentral::Claim> settled;
    ASSERT_EQ(central.takeLinkOrWait(ConnectReasonReadAlarms, &alarmList, BleCentral::kWaitLimitMs,
                                        [&](BleCentral::Claim got) { settled << got; }),
              BleCentral::Claim::Waiting);
    time.advance(FirmwareTransferExchange::StallTimeoutMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !settled.isEmpty(); }, kWaitMs));
    EXPECT_EQ(settled, QList<BleCentral::Claim>{BleCentral::Claim::Taken});
    ASSERT_TRUE(band.waitFor(NotificationNames::AlarmReadOk, 1, kWaitMs)) << "the list read the band";
    TestEnvironment::processEvents();
    EXPECT_EQ(stopped, 0) << "no update was said to have stopped";

    central.disconnectToPeripheral(central.connectedDevice());
    sync(2);
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, 2, kWaitMs));
    EXPECT_EQ(band.band->firmware().offers(), 1) << "not offered again on the next link";
}

// An install that stops lets the link go at once to the list that waited
// behind it: the band asking for no piece for the stall time (the link stays
// up, and the list reads on it; a request the band sends after all is not
// served on the list's link), or the link lost while the band pauses before
// its next piece (the list reads on a link of its own).
TEST_F(FirmwareFlow, AStalledOrLostInstallLetsTheLinkGoToThePageThatWaited)
{
    ManualTime time;
    const struct
    {
        const char *what;
        bool stalls;
    } cases[] = {{"the band stops asking", true}, {"the link is lost", false}};
    int visit = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        downloaded(SimFirmwareState::image(13, 3001));
        band.band->config().firmwareVersion = 12;
        band.band->config().firmware.chunk = 500;
        // The band pauses after the first piece: past the stall time, or
        // until the test drops the link.
        band.band->config().firmware.requestDelayMs = 2 * FirmwareTransferExchange::StallTimeoutMs;
        const int pieces = band.band->firmware().piecesReceived();
        const int reads = band.posted.value(NotificationNames::AlarmReadOk);
        sync(++visit);
        const int powered = band.posted.value(NotificationNames::BlePoweredOn);
        BleCentral &central = band.central();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->firmware().piecesReceived() > pieces; }, kWaitMs));
        // Only the install holds the link: the sync's silence wait must not
        // be what the stall's time ends.
        ASSERT_TRUE(band.waitFor(SyncSignals::Done, visit, kWaitMs));
        QObject alarmList;
        QList<BleCentral::Claim> settled;
        ASSERT_EQ(central.takeLinkOrWait(ConnectReasonReadAlarms, &alarmList, BleCentral::kWaitLimitMs,
                                            [&](BleCentral::Claim got) { settled << got; }),
                  BleCentral::Claim::Waiting)
            << "the install holds the link";
        if (c.stalls) {
            time.advance(FirmwareTransferExchange::StallTimeoutMs);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !settled.isEmpty(); }, kWaitMs));
            EXPECT_TRUE(band.band->isConnected()) << "the stall leaves the link up";
        } else {
            TestEnvironment::processEvents();
            EXPECT_TRUE(settled.isEmpty()) << "the list waits while the install runs";
            band.band->dropLink();
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !settled.isEmpty(); }, kWaitMs));
            // The list scans again once the new central manager is on.
            ASSERT_TRUE(band.waitFor(NotificationNames::BlePoweredOn, powered + 1, kWaitMs));
            central.startScan();
        }
        EXPECT_EQ(central.busyTask(), BleCentral::Task::None);
        EXPECT_EQ(settled, QList<BleCentral::Claim>{BleCentral::Claim::Taken});
        ASSERT_TRUE(band.waitFor(NotificationNames::AlarmReadOk, reads + 1, kWaitMs)) << "the list read the band";
        EXPECT_EQ(central.connectReasonOwner(), &alarmList);
        if (c.stalls) {
            const int served = band.band->firmware().piecesReceived();
            const int requests = band.band->firmware().requestsSent();
            time.advance(FirmwareTransferExchange::StallTimeoutMs);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->firmware().requestsSent() > requests; }, kWaitMs));
            ASSERT_TRUE(band.central().bleCommunicator()->sendAlarmConfigWithIndex(1, 1, 8, 0));
            ASSERT_TRUE(band.waitFor(NotificationNames::AlarmSetOk, 1, kWaitMs)) << "the list's save went after the request";
            EXPECT_EQ(band.band->firmware().piecesReceived(), served) << "no piece on the list's link";
        }
        central.disconnectToPeripheral(central.connectedDevice());
    }
}

} // namespace
