#include "activity/StepExchange.h"
#include "activity/SyncSession.h"
#include "activity/pages/HomePageViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopupOverlay.h"
#include "shell/AppDelegate.h"
#include "shell/WBTabBarController.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "store/WatchDataManager.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/watchlink/BandFixture.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/NewDeviceListCell.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

// The demo user logged in on a phone whose band is in reach, the app started
// as a process starts it; quit() ends it as the process ends, leaving only
// its files, and launch() starts the next run on them.
class UnbindAcrossARestart : public ServiceHostTest
{
protected:
    static inline const QString kMac = SimAccountEndpoints::kDemoBandMac;

    void SetUp() override
    {
        ServiceHostTest::SetUp();
        SimAccountEndpoints::seedDemo(host);
        const qint64 user = host.state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber)->userId;
        // As the login left the phone: the user, the band as current, its row.
        const QVariantMap record{{"DeviceId", "100001"}, {"Mac", kMac},          {"DeviceGroup", "1"},
                                 {"FirmVer", "12"},      {"CurrentBattery", 80}, {"DeviceModel", "VT9"}};
        defaults().setInteger(user, PreferenceKeys::UserId);
        defaults().setObject(kMac, PreferenceKeys::LastWatch);
        defaults().setObject(record, PreferenceKeys::CurrentDeviceInfo);
        WatchDataManager::sharedInstanse().insertDeviceInfo(record);
    }

    void TearDown() override
    {
        quit();
        ServiceHostTest::TearDown();
    }

    void launch()
    {
        fakes = std::make_unique<OutsideServiceFakes>();
        delegate = std::make_unique<AppDelegate>();
        ASSERT_TRUE(delegate->applicationDidFinishLaunching());
        ASSERT_TRUE(waitUntilAppeared(delegate->window()));
    }

    // The process ends: its window, its objects, its link to the band.
    void quit()
    {
        if (!delegate)
            return;
        delete delegate->window();
        delegate.reset();
        TestEnvironment::processEvents();
        ServiceRegistry::resetAll();
        UserDefaults::resetStandardUserDefaults();
        fakes.reset();
        // The phone's Bluetooth outlives the app: the next run reaches the same band.
        const QString bluetooth = bands.host.serverName();
        BleBackend::setFactory([bluetooth] { return std::make_unique<SimBleBackend>(bluetooth); });
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !bands.band->isConnected(); }));
    }

    HomePageViewController *home() const
    {
        auto *nav = qobject_cast<NavigationController *>(delegate->wbTab()->viewControllers().value(0));
        return nav ? qobject_cast<HomePageViewController *>(nav->viewControllers().value(0)) : nullptr;
    }

    // 设备列表, as the My tab opens it.
    DeviceListViewController *openDeviceList()
    {
        auto *list = new DeviceListViewController;
        home()->navigationController()->pushViewController(list, false);
        TestEnvironment::processEvents();
        return list;
    }

    static NewDeviceListCell *row(DeviceListViewController *list, int r)
    {
        return qobject_cast<NewDeviceListCell *>(list->myTableView()->cellForRow({0, r}));
    }

    void unbind(DeviceListViewController *list)
    {
        QTest::mouseClick(row(list, 0)->ButtonUnBind, Qt::LeftButton);
        ASSERT_NE(list->unbindAlert(), nullptr);
        time.advance(PopupOverlay::kStrayPressMs);
        QTest::mouseClick(list->unbindAlert()->buttonAtIndex(1), Qt::LeftButton);
    }

    // Holds the next "isbind" unanswered; answer() lets the host's own answer go.
    void holdIsBind()
    {
        held = {};
        host.preload("app.do", "isbind", SimReply::later([this](SimReply::Responder r) { held = std::move(r); }));
    }
    void answerIsBind(const SimReply &reply)
    {
        host.clearPreloads();
        held(reply);
    }
    SimReply hostsIsBindAnswer() const
    {
        return host.handler("app.do", "isbind")(host.requestsTo("app.do", "isbind").last());
    }

    static qsizetype storedSteps()
    {
        return WatchDataManager::sharedInstanse().selectDataWithStartTime(0, 4102444800000, kMac).size();
    }

    // The first run syncs the band, then its unbind is taken by the host with
    // its answer cut (or, `taken` false, cut before the host took it), and
    // the read of the binding that would settle it is held when the app quits.
    void unbindAndQuitDuringTheSettlingRead(bool taken)
    {
        launch();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] {
            return !host.requestsTo("appsubmit.do", "submitstep").isEmpty() && home()->stepExchange()->pendingRequests() == 0;
        }, 10000));
        stepsBefore = storedSteps();
        ASSERT_GT(stepsBefore, 0);
        if (taken)
            host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::CloseUnanswered);
        else
            host.preload("register.do", "appunbind", SimReply::closing());
        holdIsBind();
        unbind(openDeviceList());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(held); }));
        EXPECT_EQ(host.requestsTo("register.do", "appunbind").size(), 1);
        quit();
        host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::Answer);
        host.clearPreloads();
        host.clearRequests();
        linksBefore = bands.band->linksMade();
    }

    // The next run's Home has asked for its sync, and the binding is being read.
    void startAgainWithTheReadHeld()
    {
        holdIsBind();
        launch();
        // Home's first sync is refused, or links the band.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] {
            return home() && (home()->syncSession()->refusal() == SyncSession::Refusal::LinkBusy
                              || bands.band->linksMade() > linksBefore);
        }, 10000));
        TestEnvironment::processEvents();
        EXPECT_EQ(bands.band->linksMade(), linksBefore) << "the band was linked before its binding was read";
        EXPECT_TRUE(host.requestsTo("app.do", "downloadstep").isEmpty()) << "the band was synced before its binding was read";
        EXPECT_TRUE(defaults().contains(PreferenceKeys::LastWatch));
        EXPECT_EQ(storedSteps(), stepsBefore);
        // Nor is any other claim given the band (a setting, the alarm page).
        QObject setting;
        EXPECT_EQ(BleCentral::sharedInstanse().takeLink(ConnectReasonScreenLight, &setting), BleCentral::Claim::Busy);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(held); })) << "the binding is not read";
    }

    ManualTime time;
    BandFixture bands;
    std::unique_ptr<OutsideServiceFakes> fakes;
    std::unique_ptr<AppDelegate> delegate;
    SimReply::Responder held;
    qsizetype stepsBefore = 0;
    int linksBefore = 0;
};

} // namespace

// The host took the unbind and the app quit before it knew: the next run
// neither links nor syncs the band, reads its binding first, and removes the
// band, its records and its keys once the host says it is free.
TEST_F(UnbindAcrossARestart, AnUnbindTakenBeforeTheQuitIsSettledByTheBindingReadAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(unbindAndQuitDuringTheSettlingRead(true));
    ASSERT_NO_FATAL_FAILURE(startAgainWithTheReadHeld());

    answerIsBind(hostsIsBindAnswer());
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return WatchDataManager::sharedInstanse().qureDeviceData().isEmpty(); }));
    EXPECT_EQ(storedSteps(), 0);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::CurrentDeviceInfo));
    EXPECT_FALSE(DeviceUnbind::shared().underWay(kMac));
    TestEnvironment::processEvents();
    EXPECT_EQ(bands.band->linksMade(), linksBefore);
    EXPECT_TRUE(host.requestsTo("app.do", "downloadstep").isEmpty());
    EXPECT_EQ(host.requestsTo("register.do", "appunbind").size(), 0) << "nothing went again";
}

// The host never took it: the binding read at the next start says the user
// holds the band, which is bound as before and syncs again.
TEST_F(UnbindAcrossARestart, AnUnbindTheHostNeverTookLeavesTheBandBoundAfterTheRead)
{
    ASSERT_NO_FATAL_FAILURE(unbindAndQuitDuringTheSettlingRead(false));
    ASSERT_NO_FATAL_FAILURE(startAgainWithTheReadHeld());

    answerIsBind(hostsIsBindAnswer());
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !DeviceUnbind::shared().underWay(kMac); }));
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureDeviceData().size(), 1);
    EXPECT_EQ(storedSteps(), stepsBefore);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kMac);

    delegate->window()->findChild<QAbstractButton *>("naviGationsync")->click();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("app.do", "downloadstep").isEmpty(); }, 10000));
    EXPECT_GT(bands.band->linksMade(), linksBefore);
}

// The read at the next start fails too: the band stays kept and not synced,
// and its row says the result is not known.
TEST_F(UnbindAcrossARestart, AnUnbindStillUnreadAtTheNextStartSaysSoOnItsRow)
{
    ASSERT_NO_FATAL_FAILURE(unbindAndQuitDuringTheSettlingRead(true));
    ASSERT_NO_FATAL_FAILURE(startAgainWithTheReadHeld());

    answerIsBind(SimReply::text("down", 503));
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return DeviceUnbind::shared().resultUnknown(kMac); }));
    EXPECT_TRUE(DeviceUnbind::shared().underWay(kMac));
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureDeviceData().size(), 1);
    EXPECT_EQ(storedSteps(), stepsBefore);
    DeviceListViewController *list = openDeviceList();
    EXPECT_EQ(row(list, 0)->LabelState->text(), DeviceListViewController::kUnknownRowText);
    EXPECT_FALSE(row(list, 0)->LabelState->isHidden());
    EXPECT_EQ(bands.band->linksMade(), linksBefore);
}
