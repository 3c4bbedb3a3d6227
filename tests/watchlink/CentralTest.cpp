#include "tests/watchlink/BandFixture.h"

#include "app/NotificationNames.h"
#include "app/UserSession.h"
#include "platform/core/ManualTime.h"
#include "tests/support/BleRoundTrip.h"
#include "watchlink/BindExchange.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/WatchFrameBuilder.h"

#include <QPointer>
#include <QRegularExpression>

#include <QSignalSpy>

#include <utility>

#include <gtest/gtest.h>

namespace {

// A band that also records every raw piece written to it and can refuse
// writes for a while.
class RecordingBand : public SimBand
{
public:
    using SimBand::SimBand;
    QString onWrite(const QString &characteristic, const QByteArray &value) override
    {
        pieces.append(characteristic + ":" + QString::number(value.size()));
        if (refuseWrites > 0) {
            --refuseWrites;
            return QStringLiteral("busy");
        }
        return SimBand::onWrite(characteristic, value);
    }
    QStringList pieces;
    int refuseWrites = 0;
};

SimBand::Config quietBand(const QString &mac = "F4A1B2C3D4E5", int rssi = -52, const QString &name = "Q7R")
{
    SimBand::Config config;
    config.mac = mac;
    config.rssi = rssi;
    config.name = name;
    return config;
}

// Connects under the alarm-read reason, which keeps the link open.
void linkForAlarms(BandFixture &f)
{
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk));
}

} // namespace

TEST(Central, ScanListsOnlyNamedVendorBandsStrongestFirst)
{
    BandFixture f(quietBand("F4A1B2C3D4E5", -60));
    auto addPeripheral = [&](const QString &id, const QString &name, int rssi, const QByteArray &mfg) {
        auto *p = new SimPeripheral(id, &f.host);
        p->setName(name);
        p->setRssi(rssi);
        p->setManufacturerData(mfg);
        p->setGatt({{"FFF0", {"FFF1"}}});
        f.host.addPeripheral(p);
    };
    addPeripheral("strong", "Q3", -40, QByteArray::fromHex("0102f4a1b2c3d4ee"));
    addPeripheral("positive", "Q6", 127, QByteArray::fromHex("0102f4a1b2c3d4ef"));
    addPeripheral("short", "Q5", -30, QByteArray::fromHex("02f4a1b2c3d4e0"));        // 7 bytes
    addPeripheral("nameless", "", -30, QByteArray::fromHex("0102f4a1b2c3d4e1"));
    addPeripheral("foreign", "Q7", -30, QByteArray::fromHex("0102a1b2c3d4e5f4"));      // MAC not F4...
    f.powerUp();
    f.central().justScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::BleSearched, 3));
    ASSERT_TRUE(bleRoundTrip(f.central().centralManager())); // every advertisement has been handled

    const QList<SearchedDeviceEntry> found = f.central().searchedDevice();
    QStringList order;
    for (const SearchedDeviceEntry &e : found)
        order << QStringLiteral("%1 %2 %3").arg(e.name).arg(e.rssi).arg(e.mac);
    EXPECT_EQ(order, (QStringList{"Q3 -40 f4a1b2c3d4ee", "Q7R -60 f4a1b2c3d4e5", "Q6 -127 f4a1b2c3d4ef"}));
}

TEST(Central, WhileTheSearchPageListsTheBoundBandIsNotConnected)
{
    BandFixture f;
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonSync, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().setIsScaning(true);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::BleSearched));
    ASSERT_TRUE(bleRoundTrip(f.central().centralManager()));
    EXPECT_FALSE(f.host.journal().contains("connect band-f4a1b2c3d4e5")) << f.host.journal().join(", ").toStdString();
    EXPECT_EQ(f.posted.value(NotificationNames::BleConnected), 0);
    EXPECT_FALSE(f.band->isConnected());

    f.central().setIsScaning(false);
    f.central().takeLink(ConnectReasonBind, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().setWillBindDeviceMac("F4A1B2C3D4E5");
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::BleConnected));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch), "F4A1B2C3D4E5");
}

TEST(Central, FramesGoOutInTwentyBytePiecesInOrderAndFailedPiecesAreRetriedABoundedTime)
{
    BandFixture f;
    auto *band = new RecordingBand(quietBand("F4A1B2C3D4E6"), &f.host);
    f.host.addPeripheral(band);
    f.band->setAdvertising(false);
    f.bindTo("F4A1B2C3D4E6");
    f.powerUp();
    f.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().setWriteRetryDelayMs(1);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk));

    band->pieces.clear();
    const QByteArray first = QByteArray::fromHex("fe01002d4e22000100") + QByteArray(36, '\x01'); // 45 bytes
    const QByteArray second = WatchFrameBuilder::readAlarms();
    band->refuseWrites = 2;
    f.central().bleSendData(first);
    f.central().bleSendData(second); // queued behind the first, never cut into it
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk, 2));
    EXPECT_EQ(band->pieces, (QStringList{"FFF1:20", "FFF1:20", "FFF1:20", "FFF1:20", "FFF1:5", "FFF1:11"}));
    EXPECT_EQ(band->received().mid(band->received().size() - 2),
              (QStringList{QString::fromLatin1(first.toHex()), QString::fromLatin1(second.toHex())}));

    // Qt Bluetooth reports a failed write without its characteristic; it is
    // still the piece in flight and is tried again.
    f.host.setAnonymousWriteErrors(true);
    band->pieces.clear();
    band->refuseWrites = 1;
    f.central().bleSendData(second);
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk, 3));
    EXPECT_EQ(band->pieces, (QStringList{"FFF1:11", "FFF1:11"}));

    band->pieces.clear();
    band->refuseWrites = BleCentral::kMaxWriteAttempts;
    f.central().bleSendData(second);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.central().bleNoDataToSend(); }));
    EXPECT_EQ(band->pieces.size(), BleCentral::kMaxWriteAttempts) << "given up after the last attempt";
}

TEST(Central, TheCallNotifyReasonWritesOnlyTheFrameAfterDiscovery)
{
    BandFixture f;
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonCallNotify, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.band->callNotify(); }));
    EXPECT_EQ(f.band->received(), QStringList{"fe0100100fa5006400" "1a01"});
    f.central().bleSendData(WatchFrameBuilder::readAlarms());
    ASSERT_TRUE(bleRoundTrip(f.central().centralManager()));
    EXPECT_EQ(f.band->received().size(), 1) << "nothing else is written under this reason";
}

TEST(Central, AHeldLinkIsReusedByReason)
{
    BandFixture f;
    linkForAlarms(f);
    const int frames = int(f.band->received().size());

    f.central().takeLink(ConnectReasonTransitCard, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    EXPECT_EQ(f.posted.value(NotificationNames::CardConnect), 1) << "posted at once";

    f.central().takeLink(ConnectReasonBind, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(bleRoundTrip(f.central().centralManager()));
    EXPECT_EQ(f.band->received().size(), frames) << "binding does nothing on a held link";

    // The page stores its new value after starting: the stored value is the old one.
    UserDefaults::standardUserDefaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
    f.central().takeLink(ConnectReasonScreenLight, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    EXPECT_EQ(f.posted.value(NotificationNames::OpenScreenOK), 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.band->screenLight(); }));
    EXPECT_EQ(f.band->received().last(), QStringLiteral("fe01000c0fa50064001e0401"));
}

TEST(Central, AnotherBandBehindAHeldLinkIsLeftAndTheSearchStartsAgain)
{
    BandFixture f;
    f.band->setAdvertising(false);
    f.band->setHeldBySystem(true);
    f.bindTo("F4A1B2C3D4E6"); // the held link leads to ...E5
    f.powerUp();
    f.central().takeLink(ConnectReasonSync, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    const int powered = f.posted.value(NotificationNames::BlePoweredOn);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::CardDisconnect));
    EXPECT_FALSE(f.band->isConnected());
    for (const QString &frame : f.band->received())
        EXPECT_FALSE(frame.startsWith("fe01000f4e22000f0003")) << "no sync start went to the wrong band";

    // The search goes on on a fresh manager once the wrong band's link has
    // gone, and the page starts again on its BlePoweredOn: the held link is
    // not taken again, the central scans for the bound band instead.
    ASSERT_TRUE(f.waitFor(NotificationNames::BlePoweredOn, powered + 1));
    f.central().startScan();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.host.journal().contains("scan"); }));
    ASSERT_TRUE(bleRoundTrip(f.central().centralManager()));
    EXPECT_EQ(f.host.journal().filter(QRegularExpression("^connect ")).size(), 1) << "no second connection to the wrong band";
    EXPECT_EQ(f.posted.value(NotificationNames::BleConnected), 1) << "no second connection to the wrong band";

    // The user makes the held band current: its link is taken again.
    f.bindTo("F4A1B2C3D4E5");
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::BleConnected, 2)) << "a rejection holds only for the band it was made for";
    ASSERT_TRUE(f.waitFor(SyncSignals::Done));
}

TEST(Central, DroppingTheManagerMidLinkIgnoresWhatTheOldOneStillReports)
{
    BandFixture f;
    f.band->setAdvertising(false);
    f.band->setHeldBySystem(true);
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonTransitCard, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    QPointer<BleBackend> dropped(f.central().centralManager());
    f.central().dropCentralManager(); // the card page leaving at once
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return dropped.isNull(); })); // nothing more can come from it
    EXPECT_EQ(f.central().centralManager(), nullptr);
    EXPECT_EQ(f.posted.value(NotificationNames::CardConnect), 0);
}

// A page that asks for the link as the last one ends (opened as the page
// before it closes): its scan is not lost with the ended link's manager, a
// fresh one reports power and the page finds its band.
TEST(Central, AScanAskedForAsTheLinkEndsGoesToAFreshManager)
{
    BandFixture f;
    linkForAlarms(f);
    QObject page;
    bool asked = false;
    NotificationCenter::defaultCenter().addObserver(&page, NotificationNames::CardDisconnect, [&](const Notification &) {
        if (std::exchange(asked, true))
            return;
        f.central().takeLink(ConnectReasonReadAlarms, &page, BleCentral::Task::None, BleCentral::Start::Owner);
        f.central().startScan();
    });
    const int powered = f.posted.value(NotificationNames::BlePoweredOn);
    f.central().disconnectToPeripheral(f.central().connectedDevice());
    ASSERT_TRUE(f.waitFor(NotificationNames::BlePoweredOn, powered + 1)) << "a fresh manager reports power";
    // As the page does once the new manager is on.
    f.central().startScan();
    EXPECT_TRUE(f.waitFor(NotificationNames::AlarmReadOk, 2));
    NotificationCenter::defaultCenter().removeObserver(&page);
}

TEST(Central, PowerOffSendsThePagesBackAndTheCardReasonNeedsPower)
{
    BandFixture f;
    linkForAlarms(f);
    f.host.setPoweredOn(false);
    ASSERT_TRUE(f.waitFor(NotificationNames::BackToHomePageNotification));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.central().centralManager() == nullptr; }));
    EXPECT_FALSE(f.central().blepoweron());
    EXPECT_TRUE(f.central().connectedDevice().isEmpty());

    // A start makes a new manager; a start before it reports power sends the
    // card page back at once, and its report of power off does so again.
    f.central().takeLink(ConnectReasonTransitCard, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_NE(f.central().centralManager(), nullptr);
    f.central().startScan();
    EXPECT_EQ(f.posted.value(NotificationNames::BackToHomePageNotification), 2);
    ASSERT_TRUE(f.waitFor(NotificationNames::BackToHomePageNotification, 3));
}

TEST(Central, LinkReadyUnderTheBindReasonSendsTheBindRequestAndShowsItsStatus)
{
    BandFixture f;
    QStringList shown;
    LinkCollaborators collaborators = BleCentral::collaborators();
    collaborators.statusPresenter = [&](const QString &status) { shown << status; };
    BleCentral::setCollaborators(collaborators);
    UserDefaults &prefs = UserDefaults::standardUserDefaults();
    prefs.setInteger(70, PreferenceKeys::Weight);
    prefs.setInteger(170, PreferenceKeys::Height);
    prefs.setInteger(2, PreferenceKeys::Sex);
    f.powerUp();
    f.central().takeLink(ConnectReasonBind, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().setWillBindDeviceMac("F4A1B2C3D4E5");
    QSignalSpy answers(&f.central().bleCommunicator()->bindExchange(), &BindExchange::answered);
    f.central().startScan();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answers.count() == 1; }));
    EXPECT_EQ(answers.first().at(0).value<BindExchange::Result>(), BindExchange::Result::Accepted);
    EXPECT_EQ(f.band->received().last(), QStringLiteral("fe0100100fa500640018004600aa01ff"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("正在发送绑定请求\n请按手环上键绑定")});
}

TEST(Central, ATransitCardLinkKeepsTheCardCharacteristic)
{
    BandFixture f;
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonTransitCard, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::CardConnect));
    EXPECT_TRUE(f.central().hasCardCharacteristic());
    EXPECT_FALSE(f.band->isSubscribed("FFF2")) << "the card reason does not subscribe to frames";
}

TEST(Central, AlarmsAreReadOnALinkTheCallReminderLeftOpen)
{
    // The reminder's link never switched the band's frames on; the alarm
    // read taking that link over must hear the band's answer.
    BandFixture f;
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().takeLink(ConnectReasonCallNotify, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.band->callNotify(); }));

    f.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk));
}

TEST(Central, AReasonGoesWithItsOwnerAndWhatItQueuedIsDropped)
{
    BandFixture f;
    linkForAlarms(f);
    auto *owner = new QObject;
    f.central().takeLink(ConnectReasonAlarmOn, owner, BleCentral::Task::None, BleCentral::Start::Owner);
    EXPECT_EQ(f.central().connectReasonOwner(), owner);
    const int frames = int(f.band->received().size());
    f.central().bleSendData(WatchFrameBuilder::readAlarms()); // goes out at once
    f.central().bleSendData(WatchFrameBuilder::readAlarms()); // queued behind it
    delete owner;
    EXPECT_EQ(f.central().connectReason(), ConnectReasonNone);
    EXPECT_EQ(f.central().connectReasonOwner(), nullptr);
    // The link left to no one closes.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !f.band->isConnected() && f.central().bleNoDataToSend(); }));
    EXPECT_EQ(f.band->received().size(), frames + 1) << "the frame begun is finished, the queued one dropped";
    // Under no reason nothing more can be queued either.
    EXPECT_FALSE(f.central().bleSendData(WatchFrameBuilder::readAlarms()));

    // A reason set without an owner, or by a later owner, is not taken by an earlier one's end.
    auto *earlier = new QObject;
    f.central().takeLink(ConnectReasonSync, earlier, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    delete earlier;
    EXPECT_EQ(f.central().connectReason(), ConnectReasonReadAlarms);
}

TEST(Central, TheLinkSaysWhetherASyncRuns)
{
    BandFixture f;
    EXPECT_TRUE(f.central().syncFinished()) << "no sync runs before the first";
    f.central().setSyncFinished(false);
    EXPECT_EQ(f.central().busyTask(), BleCentral::Task::Sync);
    EXPECT_FALSE(f.central().syncFinished());
    f.central().setSyncFinished(true);
    EXPECT_EQ(f.central().busyTask(), BleCentral::Task::None);
}

TEST(Central, TheLinkIsTakenByOneOwnerAtATime)
{
    BandFixture f;
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    auto *cardPage = new QObject;
    QObject settingsPage;
    ASSERT_EQ(f.central().takeLink(ConnectReasonTransitCard, cardPage), BleCentral::Claim::Taken);
    ASSERT_TRUE(f.waitFor(NotificationNames::CardConnect));
    f.central().setCardTaskRunning(true);

    // While the card operation runs, no other owner takes the link, for any reason.
    for (const int reason : {ConnectReasonReadAlarms, ConnectReasonScreenLight, ConnectReasonSync, ConnectReasonCallNotify}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(f.central().takeLink(reason, &settingsPage), BleCentral::Claim::Busy);
        EXPECT_EQ(f.central().connectReason(), ConnectReasonTransitCard);
        EXPECT_EQ(f.central().connectReasonOwner(), cardPage);
        EXPECT_EQ(f.central().busyTask(), BleCentral::Task::Card);
    }
    EXPECT_EQ(f.central().takeLink(ConnectReasonTransitCard, cardPage), BleCentral::Claim::Taken) << "its own owner may";

    // A sync holds it the same way, until its owner goes.
    f.central().setCardTaskRunning(false);
    auto *home = new QObject;
    ASSERT_EQ(f.central().takeLink(ConnectReasonSync, home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    EXPECT_EQ(f.central().busyTask(), BleCentral::Task::Sync);
    EXPECT_EQ(f.central().takeLink(ConnectReasonReadAlarms, &settingsPage), BleCentral::Claim::Busy);
    EXPECT_EQ(f.central().connectReason(), ConnectReasonSync);
    const int powered = f.posted.value(NotificationNames::BlePoweredOn);
    delete home;
    EXPECT_EQ(f.central().takeLink(ConnectReasonReadAlarms, &settingsPage), BleCentral::Claim::Taken)
        << "a task whose owner is gone holds nothing";
    // Its link closed with it: as a page does, the new owner scans again
    // once the next manager is on.
    ASSERT_TRUE(f.waitFor(NotificationNames::BlePoweredOn, powered + 1));
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk)) << "the new owner's frame reached the band";
    delete cardPage;
}

namespace {

// What a logout does to the link: the session ends, then the user's
// preferences go.
void logOut()
{
    UserSession::shared().end();
    UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::LastWatch);
}

} // namespace

// Whatever holds the link when the user leaves (a bind's link, a sync, a
// card operation) and whoever waits for it: the link closes, no claim, wait
// or task is left, and the next user's claim is taken at once.
TEST(Central, ALogoutEndsEveryClaimWaitAndLinkOfTheUserWhoLeaves)
{
    const struct
    {
        const char *name;
        int reason;
        BleCentral::Task task;
    } cases[] = {
        {"a bind's link", ConnectReasonNone, BleCentral::Task::None},
        {"a sync", ConnectReasonSync, BleCentral::Task::Sync},
        {"a card operation", ConnectReasonTransitCard, BleCentral::Task::Card},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BleCentral::resetForTesting();
        // A sync with nothing held back would end and close its link before
        // the user leaves: the band holds its second packet.
        SimBand::Config config = quietBand();
        config.days = 4;
        config.holdPackets = true;
        BandFixture f(config);
        f.bindTo("F4A1B2C3D4E5");
        f.powerUp();
        BleCentral &central = f.central();
        QObject holder;
        QObject waiter;
        if (c.reason == ConnectReasonNone) {
            // The bind connects the band it chose itself.
            ASSERT_EQ(central.takeLink(c.reason, &holder, c.task, BleCentral::Start::Owner), BleCentral::Claim::Taken);
            central.connectToPeripheral(f.band->id());
        } else {
            ASSERT_EQ(central.takeLink(c.reason, &holder, c.task == BleCentral::Task::Sync ? c.task : BleCentral::Task::None),
                      BleCentral::Claim::Taken);
        }
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.band->isConnected(); }));
        if (c.task == BleCentral::Task::Card)
            central.setCardTaskRunning(true);
        const BleCentral::Claim waited = central.takeLinkOrWait(ConnectReasonReadAlarms, &waiter, BleCentral::kWaitLimitMs, {});

        logOut();
        EXPECT_EQ(central.connectReasonOwner(), nullptr);
        EXPECT_EQ(central.connectReason(), ConnectReasonNone);
        EXPECT_EQ(central.busyTask(), BleCentral::Task::None);
        EXPECT_FALSE(central.isWaiting(&waiter)) << "claim " << int(waited);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !f.band->isConnected(); })) << "the link closed";

        QObject nextUser;
        EXPECT_EQ(central.takeLink(ConnectReasonSync, &nextUser, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    }
}

// The user leaves while the sync's link is being made: a connect under way
// (the band answers late) is cancelled, a connect still queued is never
// made; no link comes up to name the old band in the next user's
// preferences or to hand its records over.
TEST(Central, ALogoutWhileTheSyncsLinkIsBeingMadeCancelsTheConnect)
{
    constexpr int kConnectDelayMs = 3000;
    const struct
    {
        const char *name;
        bool queued;
    } cases[] = {
        {"a connect under way", false},
        {"a connect still queued", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ManualTime time;
        BleCentral::resetForTesting();
        SimBand::Config config = quietBand();
        config.connectDelayMs = c.queued ? 0 : kConnectDelayMs;
        BandFixture f(config);
        f.bindTo("F4A1B2C3D4E5");
        f.powerUp();
        bool loggedOut = false;
        QObject watcher;
        if (c.queued) {
            // Queued on the found band's report, before the central queues
            // its connect: the logout comes between the two.
            NotificationCenter::defaultCenter().addObserver(&watcher, NotificationNames::BleSearched, [&](const Notification &) {
                QTimer::singleShot(0, [&] {
                    logOut();
                    loggedOut = true;
                });
            });
        }
        QObject home;
        ASSERT_EQ(f.central().takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
        if (c.queued) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loggedOut; }));
        } else {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return f.band->connectPending(); }));
            logOut();
        }
        ASSERT_TRUE(bleRoundTrip(f.central().centralManager()));
        time.advance(kConnectDelayMs);
        ASSERT_TRUE(bleRoundTrip(f.central().centralManager()));

        EXPECT_FALSE(f.band->isConnected());
        EXPECT_FALSE(f.band->connectPending());
        EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(PreferenceKeys::LastWatch))
            << "the old band is not the next user's";
        EXPECT_EQ(f.band->acknowledgedRecords(), 0);
        if (c.queued) {
            EXPECT_FALSE(f.host.journal().join('\n').contains(QStringLiteral("connect "))) << "no connect was asked";
        }
        NotificationCenter::defaultCenter().removeObserver(&watcher);
    }
}

// The simulated band's socket, like Bluetooth, is tried again on the next
// start: a band that was absent when the central made its manager (started
// after the app, or while it restarted) is reached once it is there, as a
// phone reaches a band once Bluetooth is back on.
TEST(Central, ASocketBandAbsentAtAStartIsReachedOnTheNextStartOnceItIsThere)
{
    const QString name = QStringLiteral("pacelet-link-") + QUuid::createUuid().toString(QUuid::Id128);
    BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
    UserDefaults::standardUserDefaults().setObject("F4A1B2C3D4E5", PreferenceKeys::LastWatch);
    QObject page;
    BleCentral &central = BleCentral::sharedInstanse();
    central.takeLink(ConnectReasonReadAlarms, &page, BleCentral::Task::None, BleCentral::Start::Owner);
    central.startScan();
    // Nobody on the socket: Bluetooth reads off, and the central lets that manager go.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !central.centralManager(); }));

    BandFixture band(quietBand(), name);
    const int powered = band.posted.value(NotificationNames::BlePoweredOn);
    central.startScan();
    ASSERT_TRUE(band.waitFor(NotificationNames::BlePoweredOn, powered + 1)) << "the band's socket was tried again";
    central.startScan(); // as the page that owns the reason does on BlePoweredOn
    ASSERT_TRUE(band.waitFor(NotificationNames::AlarmReadOk)) << "the band was reached";
    central.releaseLink(&page);
    BleCentral::resetForTesting();
}
