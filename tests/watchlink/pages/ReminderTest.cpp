// The reminder page against the simulated band: its switches from the
// preferences, raise-to-light with its 15-second wait on a manual time line,
// and the incoming-call reminder with its question.
#include "app/NotificationNames.h"
#include "tests/watchlink/pages/AlarmPageFixture.h"

#include "platform/core/ManualTime.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "sim/servicehost/SimFirmwareState.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"
#include "watchlink/ReminderCommand.h"
#include "watchlink/pages/AlarmSettingViewController.h"
#include "watchlink/pages/RemainderViewController.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kScreenOn = QStringLiteral("fe01000c0fa50064001e0401");
const QString kScreenOff = QStringLiteral("fe01000c0fa50064001e0400");
const QString kWaiting = QStringLiteral("设置中\n 请将手环靠近手机");

class Reminder : public AlarmPageFixture
{
protected:
    RemainderViewController *open()
    {
        auto *page = new RemainderViewController;
        push(page);
        return page;
    }

    // A link held open, as the alarm pages leave it.
    void holdLink()
    {
        BleCentral &central = BleCentral::sharedInstanse();
        central.takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
        central.startScan();
        ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    }

    void outOfReach()
    {
        rig->onBand([](SimBand &band) { band.setAdvertising(false); });
    }

    bool bandScreenLight() { return rig->fromBand<bool>([](SimBand &b) { return b.screenLight(); }); }

    // The band comes back in reach: raise-to-light, which waited, turns on.
    void screenLightGoesOnOnceTheBandIsBack()
    {
        rig->onBand([](SimBand &band) { band.setAdvertising(true); });
        ASSERT_TRUE(waitFor(NotificationNames::OpenScreenOK));
        EXPECT_EQ(hud(), QStringLiteral("打开成功"));
        EXPECT_TRUE(waitUntilUnlinked());
        EXPECT_EQ(received().last(), kScreenOn);
        EXPECT_TRUE(bandScreenLight());
    }
    qsizetype framesToBand() { return received().size(); }

    static bool stored(const QString &key) { return defaults().boolForKey(key); }

    AlertView *alert() const { return window->findChild<AlertView *>(QStringLiteral("closePairingAlert")); }

    static constexpr int kPieceDelayMs = 1000;

    int piecesToBand() { return rig->fromBand<int>([](SimBand &b) { return b.firmware().piecesReceived(); }); }
    int bandFirmware() { return rig->fromBand<int>([](SimBand &b) { return int(b.config().firmwareVersion); }); }

    // Home's sync with the band on firmware 12 and 13 downloaded: the install
    // starts on the sync's link and goes on after the sync, the band asking
    // for each piece a while after the last.
    void startInstall(QObject *home)
    {
        ASSERT_TRUE(FirmwareImageFile::write(QStringLiteral("VT9_13.bin"), SimFirmwareState::image(13, 3001)));
        defaults().setObject(QStringLiteral("13"), PreferenceKeys::Serverwatchversion);
        defaults().setObject(QStringLiteral("VT9"), PreferenceKeys::Serverwatchmodel);
        rig->onBand([](SimBand &band) {
            band.setRecords({});
            band.config().firmwareVersion = 12;
            band.config().firmware.chunk = 500;
            band.config().firmware.requestDelayMs = kPieceDelayMs;
        });
        BleCentral &central = BleCentral::sharedInstanse();
        ASSERT_EQ(central.takeLink(ConnectReasonSync, home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.syncFinished() && piecesToBand() >= 1; }, kWaitMs))
            << "the sync is over and the install runs";
    }

    // The band asks for the rest piece by piece and installs it.
    void finishInstall(ManualTime &time)
    {
        for (int step = 0; bandFirmware() != 13; ++step) {
            ASSERT_LT(step, 10) << "the install stopped";
            const int pieces = piecesToBand();
            time.advance(kPieceDelayMs);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return piecesToBand() > pieces || bandFirmware() == 13; }, kWaitMs))
                << "the install stopped after " << pieces << " pieces";
        }
    }
};

} // namespace

TEST_F(Reminder, TheSwitchesShowThePreferences)
{
    const struct
    {
        const char *name;
        QVariant incoming;
        QVariant screenLight;
        bool incomingOn;
        bool screenLightOn;
    } cases[] = {
        {"neither stored", QVariant(), QVariant(), false, false},
        {"call reminder on", 1, 0, true, false},
        {"both on", 1, 1, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removeObjectForKey(PreferenceKeys::IncomingDefault);
        defaults().removeObjectForKey(PreferenceKeys::ScreenLightDefault);
        if (c.incoming.isValid())
            defaults().setInteger(c.incoming.toInt(), PreferenceKeys::IncomingDefault);
        if (c.screenLight.isValid())
            defaults().setInteger(c.screenLight.toInt(), PreferenceKeys::ScreenLightDefault);
        RemainderViewController *page = open();
        EXPECT_EQ(page->title(), QStringLiteral("提醒设置"));
        EXPECT_EQ(page->incomingSwitch()->isOn(), c.incomingOn);
        EXPECT_EQ(page->screenLightSwitch()->isOn(), c.screenLightOn);
        TableView *table = page->middleTableView();
        EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), QStringLiteral("手环提醒"));
        EXPECT_EQ(table->cellForRow({0, 1})->textLabel()->text(), QStringLiteral("闹钟设置"));
        EXPECT_EQ(table->cellForRow({0, 2})->textLabel()->text(), QStringLiteral("抬手亮屏"));
        EXPECT_EQ(page->reminderNote()->geometry(), QRect(0, 210, 375, 40));
        EXPECT_EQ(page->alarmNote()->geometry(), QRect(0, 250, 375, 50));
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

TEST_F(Reminder, RowsOtherThanTheAlarmRowOpenNothing)
{
    RemainderViewController *page = open();
    tapRow(page->middleTableView(), 2);
    tapRow(page->middleTableView(), 0);
    EXPECT_EQ(top<RemainderViewController>(), page);
    EXPECT_FALSE(page->screenLightSwitch()->isOn()) << "the row, not its switch";
    tapRow(page->middleTableView(), 1);
    EXPECT_NE(top<AlarmSettingViewController>(), nullptr);
    EXPECT_TRUE(waitFor(NotificationNames::AlarmReadOk)) << "the alarm list reads the band";
}

TEST_F(Reminder, RaiseToLightOverAHeldLinkIsSentAtOnce)
{
    const struct
    {
        const char *name;
        bool from;
        QString frame;
        const char *confirmed;
        const char *hud;
    } cases[] = {
        {"on", false, kScreenOn, "OpenScreenOK", "打开成功"},
        {"off", true, kScreenOff, "CloseScreenOK", "关闭成功"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ManualTime time;
        defaults().setInteger(c.from ? 1 : 0, PreferenceKeys::ScreenLightDefault);
        RemainderViewController *page = open();
        holdLink();
        tap(page->screenLightSwitch());
        EXPECT_EQ(posted.value(c.confirmed), 1);
        EXPECT_EQ(hud(), QString::fromUtf8(c.hud));
        EXPECT_EQ(stored(PreferenceKeys::ScreenLightDefault), !c.from);
        TestEnvironment::processEvents();
        EXPECT_FALSE(page->awaitsScreenLight()) << "confirmed";
        EXPECT_TRUE(waitUntilUnlinked()) << "the link is dropped";
        EXPECT_EQ(received().last(), c.frame);
        EXPECT_EQ(bandScreenLight(), !c.from);
        time.advance(RemainderViewController::kOpenScreenTimeoutMs);
        EXPECT_EQ(stored(PreferenceKeys::ScreenLightDefault), !c.from) << "no late time-out";
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        freshCentral();
        posted.clear();
    }
}

TEST_F(Reminder, RaiseToLightWithoutALinkIsSentOnceTheBandIsReady)
{
    RemainderViewController *page = open();
    tap(page->screenLightSwitch());
    EXPECT_EQ(hud(), kWaiting);
    EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
    ASSERT_TRUE(waitFor(NotificationNames::OpenScreenOK));
    EXPECT_EQ(hud(), QStringLiteral("打开成功"));
    EXPECT_TRUE(waitUntilUnlinked());
    EXPECT_EQ(received().last(), kScreenOn);
    EXPECT_TRUE(bandScreenLight());
    TestEnvironment::processEvents();
    EXPECT_FALSE(page->awaitsScreenLight());
}

TEST_F(Reminder, RaiseToLightTimesOutAndTheEarlierValueComesBack)
{
    ManualTime time;
    outOfReach();
    defaults().setInteger(1, PreferenceKeys::ScreenLightDefault);
    RemainderViewController *page = open();
    tap(page->screenLightSwitch());
    EXPECT_FALSE(stored(PreferenceKeys::ScreenLightDefault));
    time.advance(RemainderViewController::kOpenScreenTimeoutMs - 1);
    EXPECT_EQ(hud(), kWaiting);
    time.advance(1);
    EXPECT_EQ(hud(), QStringLiteral("设置超时"));
    EXPECT_EQ(hudMode(), ProgressHUD::Error);
    EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
    EXPECT_TRUE(page->screenLightSwitch()->isOn()) << "the table shows it again";
}

// The second change stops the first one's wait: one time-out, 15 s after the
// second, and it restores the value from before both.
TEST_F(Reminder, RaiseToLightToggledTwiceWaitsOnceAndRestoresTheFirstValue)
{
    ManualTime time;
    outOfReach();
    RemainderViewController *page = open();
    tap(page->screenLightSwitch());
    time.advance(10000);
    tap(page->screenLightSwitch());
    EXPECT_FALSE(stored(PreferenceKeys::ScreenLightDefault));
    time.advance(10000);
    EXPECT_EQ(hud(), kWaiting) << "the first wait was stopped";
    time.advance(5000);
    EXPECT_EQ(hud(), QStringLiteral("设置超时"));
    EXPECT_FALSE(stored(PreferenceKeys::ScreenLightDefault));
    EXPECT_FALSE(page->screenLightSwitch()->isOn());
    time.advance(RemainderViewController::kOpenScreenTimeoutMs);
    EXPECT_FALSE(stored(PreferenceKeys::ScreenLightDefault)) << "no second time-out";
}

TEST_F(Reminder, TheCallReminderOnPairsAndOffAsksFirst)
{
    RemainderViewController *page = open();
    tap(page->incomingSwitch());
    EXPECT_TRUE(toasts().contains(QStringLiteral("设置中,请等待配对信息出现并请点击配对")));
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::IncomingDefault), 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); }); },
                                           kWaitMs))
        << "the call-notify command reached the band";

    const struct
    {
        const char *answer;
        int index;
        int stored;
        bool switchOn;
        bool closed;
    } answers[] = {
        {"否", 0, 1, true, false},
        {"是", 1, 0, false, true},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.answer);
        tap(page->incomingSwitch());
        AlertView *question = alert();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title(), QStringLiteral("提示"));
        EXPECT_EQ(question->message(), QStringLiteral("请确认已在系统蓝牙设置界面忽略Q7R"));
        EXPECT_EQ(question->buttonTitleAtIndex(a.index), QString::fromUtf8(a.answer));
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::IncomingDefault), 1) << "nothing stored before the answer";
        QTest::mouseClick(question->buttonAtIndex(a.index), Qt::LeftButton);
        TestEnvironment::processEvents();
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::IncomingDefault), a.stored);
        EXPECT_EQ(page->incomingSwitch()->isOn(), a.switchOn);
        if (a.closed) {
            EXPECT_TRUE(TestEnvironment::waitUntil(
                [&] { return rig->fromBand<bool>([](SimBand &b) { return b.pairingClosed(); }); }, kWaitMs));
        } else {
            EXPECT_FALSE(rig->fromBand<bool>([](SimBand &b) { return b.pairingClosed(); }));
        }
        TestEnvironment::waitUntil([&] { return alert() == nullptr; });
    }
}

// A card operation holds the link: a change is refused with the busy text,
// nothing reaches the band and the switch shows again what is stored.
TEST_F(Reminder, ASettingWhileACardOperationHoldsTheLinkIsRefused)
{
    RemainderViewController *page = open();
    outOfReach();
    QObject home; // the card page
    ASSERT_EQ(BleCentral::sharedInstanse().takeLink(ConnectReasonTransitCard, &home), BleCentral::Claim::Taken);
    BleCentral::sharedInstanse().setCardTaskRunning(true);
    defaults().setInteger(1, PreferenceKeys::IncomingDefault);
    page->middleTableView()->reloadData();
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::function<Switch *()> shown;
        QString key;
        bool stored;
    } cases[] = {
        {"raise-to-light on", [&] { tap(page->screenLightSwitch()); }, [&] { return page->screenLightSwitch(); },
         PreferenceKeys::ScreenLightDefault, false},
        {"call reminder off, 是",
         [&] {
             tap(page->incomingSwitch());
             ASSERT_NE(alert(), nullptr);
             QTest::mouseClick(alert()->buttonAtIndex(1), Qt::LeftButton);
         },
         [&] { return page->incomingSwitch(); }, PreferenceKeys::IncomingDefault, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        const qsizetype frames = framesToBand();
        c.change();
        TestEnvironment::processEvents();
        EXPECT_EQ(toasts(), QStringList{BleCentral::kBusyText});
        EXPECT_EQ(stored(c.key), c.stored);
        EXPECT_EQ(c.shown()->isOn(), c.stored);
        EXPECT_FALSE(page->awaitsScreenLight());
        EXPECT_EQ(BleCentral::sharedInstanse().connectReason(), ConnectReasonTransitCard);
        EXPECT_EQ(BleCentral::sharedInstanse().connectReasonOwner(), &home);
        EXPECT_EQ(framesToBand(), frames);
        TestEnvironment::waitUntil([&] { return alert() == nullptr; });
    }
}

// A sync of Home holds the link: the changes wait their turn (raise-to-light
// under its HUD), are kept, and reach the band once the sync is over.
TEST_F(Reminder, ASettingDuringASyncWaitsForItsEndAndThenReachesTheBand)
{
    RemainderViewController *page = open();
    outOfReach(); // the sync waits for the band, holding the link
    BleCentral &central = BleCentral::sharedInstanse();
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    tap(page->screenLightSwitch());
    TestEnvironment::processEvents();
    EXPECT_EQ(hud(), kWaiting);
    EXPECT_TRUE(toasts().isEmpty()) << "not refused";
    EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
    EXPECT_TRUE(page->screenLightSwitch()->isOn());
    EXPECT_EQ(central.connectReasonOwner(), &home) << "the sync keeps the link";

    central.setSyncFinished(true);
    screenLightGoesOnOnceTheBandIsBack();
}

// The page is left while raise-to-light waits for a band out of reach: the
// earlier value still comes back after the wait, as it would on the page.
TEST_F(Reminder, RaiseToLightLeftUnconfirmedIsPutBackAfterThePageWent)
{
    ManualTime time;
    outOfReach();
    QPointer<RemainderViewController> page = open();
    tap(page->screenLightSwitch());
    EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page.isNull(); }));
    time.advance(RemainderViewController::kOpenScreenTimeoutMs - 1);
    EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
    time.advance(1);
    EXPECT_FALSE(stored(PreferenceKeys::ScreenLightDefault)) << "the band never got it";
    EXPECT_FALSE(open()->screenLightSwitch()->isOn());
}

// The page goes before the band is in reach: the command still goes out
// when the band connects, so the switch shows what the band received.
TEST_F(Reminder, ASettingOutlivesAPageLeftAtOnce)
{
    const struct
    {
        const char *name;
        int incomingBefore;
        std::function<void(RemainderViewController *)> change;
        std::function<bool(SimBand &)> received;
    } cases[] = {
        {"call reminder on", 0, [this](RemainderViewController *page) { tap(page->incomingSwitch()); },
         [](SimBand &band) { return band.callNotify(); }},
        {"raise-to-light on", 0, [this](RemainderViewController *page) { tap(page->screenLightSwitch()); },
         [](SimBand &band) { return band.screenLight(); }},
        {"call reminder off", 1,
         [this](RemainderViewController *page) {
             tap(page->incomingSwitch());
             ASSERT_NE(alert(), nullptr);
             QTest::mouseClick(alert()->buttonAtIndex(1), Qt::LeftButton);
         },
         [](SimBand &band) { return band.pairingClosed(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshCentral();
        outOfReach();
        defaults().setInteger(c.incomingBefore, PreferenceKeys::IncomingDefault);
        QPointer<RemainderViewController> page = open();
        c.change(page);
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page.isNull(); }));
        rig->onBand([](SimBand &band) { band.setAdvertising(true); });
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return rig->fromBand<bool>(c.received); }, kWaitMs))
            << "the band got the setting after the page went";
    }
}

// Raise-to-light waits behind a sync longer than its confirmation time: the
// count starts only once the command has the link, so the change still
// reaches the band; a band still out of reach then times out as before.
TEST_F(Reminder, RaiseToLightCountsItsConfirmationFromWhenItGetsTheLink)
{
    ManualTime time;
    BleCentral &central = BleCentral::sharedInstanse();
    for (const bool inReach : {true, false}) {
        SCOPED_TRACE(inReach ? "band in reach after the sync" : "band out of reach after the sync");
        defaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
        posted.clear();
        RemainderViewController *page = open();
        outOfReach(); // the sync waits for the band, holding the link
        QObject home;
        ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
        tap(page->screenLightSwitch());
        time.advance(RemainderViewController::kOpenScreenTimeoutMs + 5000);
        EXPECT_EQ(hud(), kWaiting) << "no time-out while it waits behind the sync";
        EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
        EXPECT_TRUE(page->screenLightSwitch()->isOn());

        central.setSyncFinished(true);
        if (inReach) {
            screenLightGoesOnOnceTheBandIsBack();
        } else {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.connectReasonOwner() != &home; }, kWaitMs));
            time.advance(RemainderViewController::kOpenScreenTimeoutMs - 1);
            EXPECT_EQ(hud(), kWaiting);
            time.advance(1);
            EXPECT_EQ(hud(), QStringLiteral("设置超时"));
            EXPECT_FALSE(stored(PreferenceKeys::ScreenLightDefault));
            EXPECT_FALSE(page->screenLightSwitch()->isOn());
        }
        EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault) == inReach);
        nav->popToRootViewControllerAnimated(false);
        time.advance(ProgressHUD::displayDurationMs(QStringLiteral("设置超时")));
        TestEnvironment::processEvents();
    }
}

// An install runs on the sync's link when the call reminder is turned on or
// the alarm list opens: each waits behind it (not refused, the link stays the
// install's and the ring runs to its end), then reaches the band on a link
// of its own once the install has closed its link.
TEST_F(Reminder, ASettingOrTheAlarmListDuringAnInstallWaitsForItsEnd)
{
    ManualTime time;
    // Each case starts on a central of its own.
    const auto central = []() -> BleCentral & { return BleCentral::sharedInstanse(); };
    const QString reading = QStringLiteral("正在读取信息\n请将手环靠近手机");
    const struct
    {
        const char *name;
        std::function<void(RemainderViewController *)> act;
        std::function<void()> waiting;
        std::function<void()> done;
    } cases[] = {
        {"call reminder on", [this](RemainderViewController *page) { tap(page->incomingSwitch()); },
         [this] { EXPECT_FALSE(rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); })); },
         [this] {
             EXPECT_TRUE(TestEnvironment::waitUntil([&] { return rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); }); },
                                                    kWaitMs));
         }},
        {"the alarm list",
         [this](RemainderViewController *) { push(new AlarmSettingViewController); },
         [&] {
             EXPECT_EQ(hud(), reading);
             EXPECT_EQ(posted.value(NotificationNames::AlarmReadOk), 0);
         },
         [&] {
             EXPECT_TRUE(waitFor(NotificationNames::AlarmReadOk));
             EXPECT_EQ(central().connectReasonOwner(), top<AlarmSettingViewController>());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshCentral();
        posted.clear();
        clearToasts();
        defaults().setInteger(0, PreferenceKeys::IncomingDefault);
        QObject home;
        startInstall(&home);
        RemainderViewController *page = open();
        c.act(page);
        TestEnvironment::processEvents();
        EXPECT_FALSE(toasts().contains(BleCentral::kBusyText)) << "not refused";
        EXPECT_EQ(central().connectReasonOwner(), &home) << "the install keeps the link";
        EXPECT_EQ(central().busyTask(), BleCentral::Task::Install);

        finishInstall(time);
        c.waiting();
        EXPECT_TRUE(bandLinked()) << "the install's link waits for its close";
        time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
        c.done();
        EXPECT_TRUE(complaints().isEmpty()) << complaints().join(' ').toStdString();
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

// Raise-to-light and the alarm list both waited behind a sync that kept its
// link open: the screen light goes out on it and is confirmed, and the list,
// which took the link after it, keeps it: the confirmation closes only the
// command's own link.
TEST_F(Reminder, AConfirmedScreenLightLeavesTheLinkToAPageThatTookItSince)
{
    holdLink();
    BleCentral &central = BleCentral::sharedInstanse();
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync, BleCentral::Start::Owner),
              BleCentral::Claim::Taken);
    RemainderViewController *page = open();
    tap(page->screenLightSwitch());
    auto *list = new AlarmSettingViewController;
    push(list);
    ASSERT_TRUE(central.isWaiting(list));
    const int reads = posted.value(NotificationNames::AlarmReadOk);

    central.setSyncFinished(true);
    ASSERT_TRUE(waitFor(NotificationNames::OpenScreenOK));
    // Confirmed once written: the band turns it on as the frame reaches it.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return bandScreenLight(); }));
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk, reads + 1)) << "the list read the band";
    EXPECT_EQ(central.connectReasonOwner(), list);
    ASSERT_TRUE(central.bleCommunicator()->sendAlarmConfigWithIndex(1, 1, 8, 0));
    ASSERT_TRUE(waitFor(NotificationNames::AlarmSetOk)) << "a save reaches the band on the list's link";
    EXPECT_TRUE(bandLinked());
}

// The call reminder is turned on and the alarm list opened while a sync or
// an install holds the link: once it is over they get the link one after
// the other, in the order they asked, so the call-notify write reaches the
// band and the list then reads the band's alarms (neither takes the link
// from the other before its exchange went out).
TEST_F(Reminder, TheCallReminderAndTheAlarmListWaitingTogetherBothReachTheBand)
{
    ManualTime time;
    // Each case makes a fresh central: the lambdas look it up when they run.
    const struct
    {
        const char *name;
        std::function<void(QObject *)> start;
        std::function<void()> end;
    } cases[] = {
        {"behind a sync",
         [&](QObject *home) {
             outOfReach(); // the sync waits for the band, holding the link
             ASSERT_EQ(BleCentral::sharedInstanse().takeLink(ConnectReasonSync, home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
         },
         [&] {
             BleCentral::sharedInstanse().setSyncFinished(true);
             rig->onBand([](SimBand &band) { band.setAdvertising(true); });
         }},
        {"behind an install", [&](QObject *home) { startInstall(home); },
         [&] {
             finishInstall(time);
             time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshCentral();
        posted.clear();
        defaults().setInteger(0, PreferenceKeys::IncomingDefault);
        const QString callNotify = QString::fromLatin1(BleCommunicator::callNotifyFrame().toHex());
        const auto callNotifies = [&] { return received().count(callNotify); };
        const qsizetype before = callNotifies();
        QObject home;
        c.start(&home);
        RemainderViewController *page = open();
        tap(page->incomingSwitch());
        auto *list = new AlarmSettingViewController;
        push(list);
        ASSERT_TRUE(BleCentral::sharedInstanse().isWaiting(list));
        ASSERT_TRUE(BleCentral::sharedInstanse().isWaiting(ReminderCommand::pending(ConnectReasonCallNotify)));

        c.end();
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return callNotifies() > before; }, kWaitMs))
            << "the call-notify write reached the band";
        EXPECT_TRUE(rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); }));
        ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk)) << "the list read the band";
        EXPECT_EQ(BleCentral::sharedInstanse().connectReasonOwner(), list) << "the list, which asked last, keeps the link";
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::IncomingDefault), 1);
        EXPECT_TRUE(complaints().isEmpty()) << complaints().join(' ').toStdString();
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

// Settings and the alarm list wait together behind a sync: each gets the
// link in turn and its own frame reaches the band before the next one takes
// it; the handshake of a new link is not the waiter's own frame. Two
// different settings are two commands: the later one does not drop the
// earlier one.
TEST_F(Reminder, EverySettingThatWaitedBehindASyncReachesTheBand)
{
    const auto callReminderOn = [this](RemainderViewController *page) { tap(page->incomingSwitch()); };
    const auto screenLightOn = [this](RemainderViewController *page) { tap(page->screenLightSwitch()); };
    const auto alarmList = [this](RemainderViewController *) { push(new AlarmSettingViewController); };
    const struct
    {
        const char *name;
        std::vector<std::function<void(RemainderViewController *)>> acts;
        bool callNotify;
        bool screenLight;
        bool alarmsRead;
    } cases[] = {
        {"call reminder, then raise-to-light", {callReminderOn, screenLightOn}, true, true, false},
        {"raise-to-light, then the alarm list", {screenLightOn, alarmList}, false, true, true},
        {"all three", {callReminderOn, screenLightOn, alarmList}, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshCentral();
        posted.clear();
        defaults().setInteger(0, PreferenceKeys::IncomingDefault);
        defaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
        const QString callNotify = QString::fromLatin1(BleCommunicator::callNotifyFrame().toHex());
        const qsizetype callNotifies = received().count(callNotify);
        const qsizetype screenLights = received().count(kScreenOn);
        outOfReach(); // the sync waits for the band, holding the link
        QObject home;
        ASSERT_EQ(BleCentral::sharedInstanse().takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync),
                  BleCentral::Claim::Taken);
        RemainderViewController *page = open();
        for (const auto &act : c.acts)
            act(page);
        TestEnvironment::processEvents();

        BleCentral::sharedInstanse().setSyncFinished(true);
        rig->onBand([](SimBand &band) { band.setAdvertising(true); });
        if (c.screenLight) {
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return received().count(kScreenOn) > screenLights; }, kWaitMs))
                << "the screen-light frame reached the band";
        }
        if (c.callNotify) {
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return received().count(callNotify) > callNotifies; }, kWaitMs))
                << "the call-notify write reached the band";
        }
        if (c.alarmsRead) {
            EXPECT_TRUE(waitFor(NotificationNames::AlarmReadOk)) << "the list read the band";
        }
        EXPECT_EQ(stored(PreferenceKeys::IncomingDefault), c.callNotify);
        EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault));
        EXPECT_TRUE(complaints().isEmpty()) << complaints().join(' ').toStdString();
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

// The call reminder waited behind a sync and the band stays out of reach:
// when the command lets the link go with nothing sent, the switch goes back
// with the time-out's message, as raise-to-light does.
TEST_F(Reminder, ACallReminderThatNeverReachedTheBandIsPutBack)
{
    ManualTime time;
    BleCentral &central = BleCentral::sharedInstanse();
    defaults().setInteger(0, PreferenceKeys::IncomingDefault);
    RemainderViewController *page = open();
    outOfReach();
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    tap(page->incomingSwitch());
    EXPECT_TRUE(page->incomingSwitch()->isOn());
    central.setSyncFinished(true);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.connectReasonOwner() != &home; }, kWaitMs));
    time.advance(ReminderCommand::kHoldMs - 1);
    EXPECT_TRUE(stored(PreferenceKeys::IncomingDefault));
    time.advance(1);
    TestEnvironment::processEvents();
    EXPECT_EQ(hud(), QStringLiteral("设置超时"));
    EXPECT_FALSE(stored(PreferenceKeys::IncomingDefault));
    EXPECT_FALSE(page->incomingSwitch()->isOn());
    EXPECT_FALSE(rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); }));
}

namespace {

// A band that lets its next links drop as the app subscribes to its frames:
// the link was made, and nothing of the app's command was written on it.
class DroppingBand : public SimBand
{
public:
    using SimBand::SimBand;
    int dropsLeft = 0;
    bool hidesAfterDrop = false; // out of reach after its drop

protected:
    void onSubscriptionChanged(const QString &characteristic, bool subscribed) override
    {
        if (subscribed && characteristic == QStringLiteral("FFF2") && dropsLeft > 0) {
            --dropsLeft;
            dropLink();
            if (hidesAfterDrop)
                setAdvertising(false);
            return;
        }
        SimBand::onSubscriptionChanged(characteristic, subscribed);
    }
};

// The rig's band becomes a dropping one (the central is to be made fresh).
DroppingBand *useDroppingBand(std::unique_ptr<LinkRig> &rig)
{
    DroppingBand *band = nullptr;
    rig.reset();
    rig = std::make_unique<LinkRig>(LinkBackend::Sim, [&band](QObject *parent) {
        band = new DroppingBand(SimBand::Config(), parent);
        return band;
    });
    return band;
}

} // namespace

// A setting waited behind a sync and took the link in its turn; the link
// dropped before its command was written. Its turn goes on: the command
// waits for the next link and reaches the band on it, and the alarm list
// that waited behind it reads the band after it.
TEST_F(Reminder, ASettingWhoseLinkDropsBeforeItsCommandIsWrittenReachesTheBandOnTheNextLink)
{
    DroppingBand *band = useDroppingBand(rig);
    freshCentral();
    defaults().setInteger(1, PreferenceKeys::IncomingDefault);
    RemainderViewController *page = open();
    outOfReach(); // the sync waits for the band, holding the link
    BleCentral &central = BleCentral::sharedInstanse();
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    tap(page->incomingSwitch());
    ASSERT_NE(alert(), nullptr);
    QTest::mouseClick(alert()->buttonAtIndex(1), Qt::LeftButton); // 是
    QObject alarms;
    ASSERT_EQ(central.takeLinkOrWait(ConnectReasonReadAlarms, &alarms, BleCentral::kWaitLimitMs, {}), BleCentral::Claim::Waiting);
    EXPECT_FALSE(stored(PreferenceKeys::IncomingDefault));

    band->dropsLeft = 1;
    central.setSyncFinished(true);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.connectReasonOwner() != &home; }, kWaitMs));
    rig->onBand([](SimBand &b) { b.setAdvertising(true); });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band->dropsLeft == 0; }, kWaitMs)) << "the first link was made";

    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return band->pairingClosed(); }, kWaitMs))
        << "the close-pairing command reached the band on the next link";
    EXPECT_FALSE(stored(PreferenceKeys::IncomingDefault));
    EXPECT_FALSE(page->incomingSwitch()->isOn());
    EXPECT_NE(hud(), QStringLiteral("设置超时"));
    EXPECT_TRUE(waitFor(NotificationNames::AlarmReadOk)) << "the waiter behind it went on after it";
    central.releaseLink(&alarms);
}

// The close-pairing setting's link drops before its command was written,
// and Bluetooth goes off: every kRelinkMs the setting asks for a link again
// (each time on a new central manager, the only one to hear the power come
// back). Left off, the asking ends with the setting's hold: the switch goes
// back with "设置超时" and no manager is made after. Back on within the
// hold, the command reaches the band on the next link.
TEST_F(Reminder, ASettingWhoseLinkWentWithBluetoothAsksAgainEveryTwoSecondsUntilItsHold)
{
    for (const bool backOn : {false, true}) {
        SCOPED_TRACE(backOn ? "Bluetooth back on within the hold" : "Bluetooth left off");
        ManualTime time;
        DroppingBand *band = useDroppingBand(rig);
        freshCentral();
        defaults().setInteger(1, PreferenceKeys::IncomingDefault);
        RemainderViewController *page = open();
        band->dropsLeft = 1;
        band->hidesAfterDrop = true;
        tap(page->incomingSwitch());
        ASSERT_NE(alert(), nullptr);
        QTest::mouseClick(alert()->buttonAtIndex(1), Qt::LeftButton); // 是
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band->dropsLeft == 0; }, kWaitMs)) << "the link was made";
        rig->setPoweredOn(false);
        BleCentral &central = BleCentral::sharedInstanse();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !central.blepoweron() && !central.centralManager(); }, kWaitMs));

        for (int ask = 1; ask <= 3; ++ask) {
            const int made = rig->centralsMade();
            time.advance(ReminderCommand::kRelinkMs);
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return rig->centralsMade() == made + 1; }, kWaitMs))
                << "ask " << ask;
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !central.centralManager(); }, kWaitMs));
        }
        if (backOn) {
            rig->setPoweredOn(true);
            band->setAdvertising(true);
            time.advance(ReminderCommand::kRelinkMs);
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return band->pairingClosed(); }, kWaitMs))
                << "the command reached the band on the next link";
            EXPECT_FALSE(stored(PreferenceKeys::IncomingDefault));
            EXPECT_NE(hud(), QStringLiteral("设置超时"));
        } else {
            // The hold counts from the tap; its text is read before it fades.
            time.advance(ReminderCommand::kHoldMs - 3 * ReminderCommand::kRelinkMs);
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return hud() == QStringLiteral("设置超时"); }, kWaitMs));
            EXPECT_TRUE(stored(PreferenceKeys::IncomingDefault)) << "the switch is back on";
            EXPECT_TRUE(TestEnvironment::waitUntil([] { return !ReminderCommand::pending(ConnectReasonClosePairing); }));
            const int made = rig->centralsMade();
            time.advance(3 * ReminderCommand::kRelinkMs);
            TestEnvironment::processEvents();
            EXPECT_EQ(rig->centralsMade(), made) << "the asking ended with the hold";
        }
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        ProgressHUD::dismiss();
    }
}

namespace {

// The app quits in this fresh start of the program (a quit runs every slot of
// the program's objects, which the other cases still use), and the
// preferences written at quit are read back as the next start reads them.
class ReminderQuit : public Reminder
{
protected:
    // The fresh start hears no test events: the case makes its own sandbox
    // before the band and the page are set up.
    void SetUp() override
    {
        Sandbox::setHome(sandbox.path());
        UserDefaults::resetStandardUserDefaults();
        Reminder::SetUp();
    }

    // Quits the app as a closed window or SIGTERM does and tells on standard
    // error whether each of `expected` (key, stored value) is in the
    // preferences file then; exits 0 when all are.
    [[noreturn]] void quitAndExpectSaved(const std::vector<std::pair<QString, bool>> &expected)
    {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        const UserDefaults saved(defaults().filePath());
        bool all = true;
        for (const auto &[key, on] : expected) {
            const std::optional<qint64> value = saved.integerValueForKey(key);
            std::fprintf(stderr, "%s saved at quit: %s, expected %d\n", qPrintable(key),
                         value ? qPrintable(QString::number(*value)) : "nothing", on);
            all = all && value == qint64(on);
        }
        std::fflush(stderr);
        sandbox.remove();
        std::_Exit(all ? 0 : 1);
    }

    // The band out of reach and Home's sync holding the link: a setting
    // asked for now waits its turn.
    void syncHoldsTheLink()
    {
        outOfReach();
        ASSERT_EQ(BleCentral::sharedInstanse().takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync),
                  BleCentral::Claim::Taken);
    }

    QTemporaryDir sandbox;
    QObject home;
};

} // namespace

// The app quits while settings still wait behind a sync for the link: the
// band never got them, so what the next start shows is what the band has,
// for the call reminder turned on or off and for raise-to-light alike. A
// setting the band got before the quit stays.
TEST_F(ReminderQuit, ASettingTheBandNeverGotGoesBackAtQuit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto waiting = [](int reason) {
        const ReminderCommand *command = ReminderCommand::pending(reason);
        return command && command->waitsForTheLink();
    };
    EXPECT_EXIT(
        {
            defaults().setInteger(0, PreferenceKeys::IncomingDefault);
            defaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
            RemainderViewController *page = open();
            syncHoldsTheLink();
            tap(page->incomingSwitch());
            tap(page->screenLightSwitch());
            TestEnvironment::processEvents();
            if (!waiting(ConnectReasonCallNotify) || !waiting(ConnectReasonScreenLight))
                std::_Exit(2);
            quitAndExpectSaved({{PreferenceKeys::IncomingDefault, false}, {PreferenceKeys::ScreenLightDefault, false}});
        },
        testing::ExitedWithCode(0), "incomingDefault saved at quit: 0");
    EXPECT_EXIT(
        {
            defaults().setInteger(1, PreferenceKeys::IncomingDefault);
            RemainderViewController *page = open();
            syncHoldsTheLink();
            tap(page->incomingSwitch());
            QTest::mouseClick(alert()->buttonAtIndex(1), Qt::LeftButton); // "是": close the pairing
            TestEnvironment::processEvents();
            if (!waiting(ConnectReasonClosePairing) || stored(PreferenceKeys::IncomingDefault))
                std::_Exit(2);
            quitAndExpectSaved({{PreferenceKeys::IncomingDefault, true}});
        },
        testing::ExitedWithCode(0), "incomingDefault saved at quit: 1");
    EXPECT_EXIT(
        {
            defaults().setInteger(0, PreferenceKeys::IncomingDefault);
            defaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
            RemainderViewController *page = open();
            tap(page->incomingSwitch());
            if (!TestEnvironment::waitUntil(
                    [&] { return rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); }); }, kWaitMs))
                std::_Exit(2);
            tap(page->screenLightSwitch());
            if (!waitFor(NotificationNames::OpenScreenOK))
                std::_Exit(2);
            quitAndExpectSaved({{PreferenceKeys::IncomingDefault, true}, {PreferenceKeys::ScreenLightDefault, true}});
        },
        testing::ExitedWithCode(0), "incomingDefault saved at quit: 1");
}

// Home's sync is over and its link closed; raise-to-light goes on and, while
// its link is still being made (the band answers a connect late), the call
// reminder goes on or the alarm list opens: the second waits for the first
// to have its frame written, then takes the link. Both reach the band and
// both switches stay on.
TEST_F(Reminder, ASecondClaimWhileTheFirstsLinkIsBeingMadeWaitsAndBothReachTheBand)
{
    constexpr int kConnectDelayMs = 3000;
    const QString callNotify = QString::fromLatin1(BleCommunicator::callNotifyFrame().toHex());
    const struct
    {
        const char *name;
        std::function<void(RemainderViewController *)> second;
        std::function<bool()> reachedTheBand;
        bool callReminderOn;
    } cases[] = {
        {"the call reminder", [&](RemainderViewController *page) { tap(page->incomingSwitch()); },
         [&] { return received().contains(callNotify) && rig->fromBand<bool>([](SimBand &b) { return b.callNotify(); }); },
         true},
        {"the alarm list", [&](RemainderViewController *) { push(new AlarmSettingViewController); },
         [&] { return posted.value(NotificationNames::AlarmReadOk) > 0; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ManualTime time;
        freshCentral();
        posted.clear();
        defaults().setInteger(0, PreferenceKeys::IncomingDefault);
        defaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
        rig->onBand([](SimBand &band) { band.setConnectDelayMs(kConnectDelayMs); });
        const qsizetype screenLights = received().count(kScreenOn);
        RemainderViewController *page = open();
        tap(page->screenLightSwitch());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return rig->fromBand<bool>([](SimBand &b) { return b.connectPending(); }); },
                                               kWaitMs))
            << "the band was asked to connect";
        c.second(page);
        TestEnvironment::processEvents();

        time.advance(kConnectDelayMs);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return received().count(kScreenOn) > screenLights; }, kWaitMs))
            << "the screen light reached the band";
        EXPECT_TRUE(TestEnvironment::waitUntil(c.reachedTheBand, kWaitMs)) << "the second reached the band";
        EXPECT_TRUE(bandScreenLight());
        time.advance(ReminderCommand::kHoldMs);
        TestEnvironment::processEvents();
        EXPECT_TRUE(stored(PreferenceKeys::ScreenLightDefault)) << "raise-to-light stays on";
        EXPECT_EQ(stored(PreferenceKeys::IncomingDefault), c.callReminderOn);
        EXPECT_NE(hud(), QStringLiteral("设置超时"));
        EXPECT_TRUE(complaints().isEmpty()) << complaints().join(' ').toStdString();
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        rig->onBand([](SimBand &band) { band.setConnectDelayMs(0); });
    }
}
