#include "app/NotificationNames.h"
#include "platform/core/Localized.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "store/DeviceRecord.h"
#include "store/Watch_Data.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/ShownAlert.h"
#include "tests/support/UnsentStepRecords.h"
#include "tests/watchlink/pages/BindPageFixture.h"
#include "app/UserSession.h"
#include "ui/OMGToast.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/pages/BindNewDeviceTableViewCell.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/NewDeviceListCell.h"
#include "watchlink/pages/SearchAndBindViewController.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// As login stores them: the host's MACs in lower case.
const QString kBand = QStringLiteral("f4a1b2c3d4e5");
const QString kWatch = QStringLiteral("f4a1b2c3d4f6");

QVariantMap record(const QString &mac, const QString &model)
{
    return {{"DeviceId", "9"}, {"Mac", mac}, {"DeviceGroup", "1"}, {"FirmVer", "12"}, {"CurrentBattery", 70}, {"DeviceModel", model}};
}

class DeviceList : public BindPageFixture
{
protected:
    // The list pushed on a tab's navigation stack, as the My tab pushes it.
    void open(const QList<QVariantMap> &devices, const QString &lastWatch)
    {
        // The host holds the user's bands, as login listed them.
        for (const QVariantMap &device : devices) {
            WatchDataManager::sharedInstanse().insertDeviceInfo(device);
            host.state().devices.bind(kUser, device.value("Mac").toString());
        }
        if (!lastWatch.isEmpty())
            defaults().setObject(lastWatch, PreferenceKeys::LastWatch);
        nav = new NavigationController(new ViewController);
        auto *tabs = new TabBarController;
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        page = new DeviceListViewController;
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
        NotificationCenter::defaultCenter().removeObserver(&observer);
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::RefreshHomePage,
                                                        [this](const Notification &) { ++refreshes; });
    }

    NewDeviceListCell *row(int r) const { return qobject_cast<NewDeviceListCell *>(page->myTableView()->cellForRow({0, r})); }

    // Presses the row's unbind button and answers the question.
    void unbind(int r, int answer)
    {
        QTest::mouseClick(row(r)->ButtonUnBind, Qt::LeftButton);
        ASSERT_TRUE(page->unbindAlert());
        EXPECT_EQ(page->unbindAlert()->title(), Localized::text("unbind_tip"));
        QTest::mouseClick(page->unbindAlert()->buttonAtIndex(answer), Qt::LeftButton);
    }

    void addSteps(const QString &mac)
    {
        Watch_Data record;
        record.start_time = 1700000000000;
        record.end_time = 1700000060000;
        record.steps = 30;
        record.step_type = 1;
        record.device_mac = mac;
        ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({record}));
    }

    static int storedSteps(const QString &mac)
    {
        return int(WatchDataManager::sharedInstanse().selectDataWithStartTime(0, 1800000000000, mac).size());
    }
    // Where the host's requests to an endpoint stand among all it got.
    int arrival(const QString &path, const QString &method) const
    {
        const QList<SimRequest> all = host.requests();
        for (int i = 0; i < all.size(); ++i)
            if (all.at(i).path == path && all.at(i).param(QStringLiteral("method")) == method)
                return i;
        return -1;
    }

    QPointer<DeviceListViewController> page;
    NavigationController *nav = nullptr;
    TabBarController *tabs() const { return nav->tabBarController(); }
    QObject observer;
    int refreshes = 0;
};

} // namespace

TEST_F(DeviceList, RowsNamesAndTheCurrentDevicesTick)
{
    open({record(kBand, "VT9"), record(kWatch, "VT4"), record("f4a1b2c3d4f7", "")}, kBand.toUpper());
    EXPECT_EQ(page->title(), Localized::text("device_list"));
    EXPECT_FALSE(tabs()->isTabBarVisible());
    TableView *table = page->myTableView();
    ASSERT_EQ(table->numberOfRows(0), 4);
    const struct
    {
        const char *name;
        QString mac;
        bool tick;
    } rows[] = {{"迅鹿嗒嗒手环", kBand, true}, {"迅鹿智能手表", kWatch, false}, {"迅鹿智能设备", "f4a1b2c3d4f7", false}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(row(r));
        EXPECT_EQ(row(r)->LabelName->text(), QString::fromUtf8(rows[r].name));
        EXPECT_EQ(row(r)->LabelDeviceMac->text(), rows[r].mac);
        EXPECT_EQ(row(r)->ImageViewYes->isVisible(), rows[r].tick);
        EXPECT_EQ(row(r)->ButtonUnBind->text(), Localized::text("Unbind_Device"));
    }
    auto *add = qobject_cast<BindNewDeviceTableViewCell *>(table->cellForRow({0, 3}));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->bindNewDeviceLabel->text(), Localized::text("Bind_NewDevice"));
}

TEST_F(DeviceList, NoDeviceLeavesTheAddRowWhichOpensTheSearch)
{
    startBands(band("Q7R", kBand.toUpper()));
    open({}, QString());
    ASSERT_EQ(page->myTableView()->numberOfRows(0), 1);
    QTest::mouseClick(page->myTableView()->cellForRow({0, 0}), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<SearchAndBindViewController *>(page->presentedViewController()));
}

TEST_F(DeviceList, ChoosingADeviceMakesItCurrentAndAsksHomeToSyncIt)
{
    startBands(band("Q7R", kWatch.toUpper()));
    bands->powerUp(); // the app's central is up by the time the My tab opens
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    int syncsAsked = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::CurrentDeviceChanged,
                                                    [&](const Notification &) { ++syncsAsked; });
    defaults().setInteger(1700000000, PreferenceKeys::SyncTime);
    defaults().setInteger(1, PreferenceKeys::AlarmDefault);
    QTest::mouseClick(row(1), Qt::LeftButton);
    // The phone switches at once, before the host answers or the link is up.
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kWatch);
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap(), record(kWatch, "VT4"));
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::SyncTime), QVariant(0));
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::AlarmDefault), QVariant(0));
    // Home's sync session takes the link; the list takes nothing itself.
    EXPECT_EQ(syncsAsked, 1);
    EXPECT_EQ(bands->central().connectReason(), ConnectReasonNone);

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appsetcurrentmac").size() == 1; }));
    const SimRequest request = host.requestsTo("register.do", "appsetcurrentmac").first();
    EXPECT_EQ(request.queryValue("devicemac"), kWatch);
    EXPECT_EQ(request.queryValue("qzuserid"), "10001");
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page.isNull() || nav->viewControllers().size() == 1; }));
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(DeviceList, UnbindingByAnswerAndDevice)
{
    const QString other = QStringLiteral("F4000000AAAA");
    const struct
    {
        const char *name;
        QList<QVariantMap> devices;
        QString lastWatch;
        int row;             // the row unbound
        int code;            // -1: the request fails
        bool gone;           // the device left the list and the store
        bool currentCleared; // the four preferences removed
        bool syncReset;
        bool refresh;
        const char *text;    // key of the text shown; empty: none
    } cases[] = {
        {"current, 0", {record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper(), 0, 0, true, true, true, true, "unbindSuccess"},
        {"current, 5", {record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper(), 0, 5, true, true, false, false, "unbindSuccess"},
        {"current, other", {record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper(), 0, 1, false, false, false, false, "unbindFailed"},
        // A 502 may have passed it on: the binding the host still holds says it did not.
        {"current, fails", {record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper(), 0, -1, false, false, false, false, "unbindFailed"},
        {"another, 0", {record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper(), 1, 0, true, false, true, true, "unbindSuccess"},
        {"another, 5", {record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper(), 1, 5, true, false, false, false, "unbindSuccess"},
        {"last one, current elsewhere, 0", {record(kWatch, "VT4")}, other, 0, 0, true, true, true, true, "unbindSuccess"},
        {"last one, current elsewhere, 5", {record(kWatch, "VT4")}, other, 0, 5, true, true, false, false, "unbindSuccess"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshScene();
        refreshes = 0;
        if (c.code < 0)
            host.preload("register.do", "appunbind", SimReply::text("down", 502));
        else
            host.preloadJson("register.do", "appunbind", {{"RetCode", c.code}});
        open(c.devices, c.lastWatch);
        const QString mac = c.devices.at(c.row).value("Mac").toString();
        addSteps(mac);
        defaults().setObject(record(c.lastWatch, "VT9"), PreferenceKeys::CurrentDeviceInfo);
        defaults().setObject("12", PreferenceKeys::DeviceVer);
        defaults().setInteger(60, PreferenceKeys::Watchbattery);
        defaults().setInteger(1700000000, PreferenceKeys::SyncTime);

        unbind(c.row, 1);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appunbind").size() == 1; }));
        const SimRequest request = host.requestsTo("register.do", "appunbind").first();
        EXPECT_EQ(request.queryValue("qzuserid"), "10001");
        EXPECT_EQ(request.queryValue("devicemac"), mac);
        ASSERT_TRUE(hudShows(Localized::text(c.text)));

        const int before = int(c.devices.size());
        EXPECT_EQ(page->deviceModelArr().size(), c.gone ? before - 1 : before);
        EXPECT_EQ(page->myTableView()->numberOfRows(0), (c.gone ? before - 1 : before) + 1);
        EXPECT_EQ(storedDevices().size(), c.gone ? before - 1 : before);
        EXPECT_EQ(WatchDataManager::sharedInstanse().selectDataWithStartTime(0, 1800000000000, mac).isEmpty(), c.gone);
        for (const QString &key : {PreferenceKeys::LastWatch, PreferenceKeys::CurrentDeviceInfo, PreferenceKeys::DeviceVer,
                                   PreferenceKeys::Watchbattery})
            EXPECT_EQ(defaults().contains(key), !c.currentCleared) << key.toStdString();
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::SyncTime), c.syncReset ? 0 : 1700000000);
        EXPECT_EQ(refreshes, c.refresh ? 1 : 0);
        time.advance(DeviceListViewController::kUnbindTextMs);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return hud().isEmpty(); }));
    }
}

// The host takes the unbind and its answer is lost (the connection cut
// after the write, or a gateway's 502): the page says so at once, and the
// band's binding read back from the host settles it. The band goes from the
// list, the store and the preferences, and nothing syncs it again.
TEST_F(DeviceList, AnUnbindWhoseAnswerIsLostIsSettledByTheBindingTheHostHolds)
{
    const struct
    {
        const char *name;
        ServiceHostSim::AfterHandling after;
    } cases[] = {{"cut after the write", ServiceHostSim::AfterHandling::CloseUnanswered},
                 {"bad gateway", ServiceHostSim::AfterHandling::BadGateway}};
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshScene();
        refreshes = 0;
        host.setAfterHandling(QStringLiteral("appunbind"), c.after);
        open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
        addSteps(kBand);
        defaults().setObject(record(kBand, "VT9"), PreferenceKeys::CurrentDeviceInfo);

        unbind(0, 1);
        ASSERT_TRUE(hudShows(Localized::text("unbindSuccess")));
        EXPECT_EQ(host.requestsTo("register.do", "appunbind").size(), 1) << "the unbind went once";
        EXPECT_EQ(host.requestsTo("app.do", "isbind").size(), 1) << "its binding was read back";
        EXPECT_FALSE(host.state().devices.owner(kBand).has_value());
        EXPECT_EQ(page->deviceModelArr().size(), 1);
        EXPECT_EQ(storedDevices().size(), 1);
        EXPECT_EQ(storedSteps(kBand), 0);
        EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch)) << "no sync finds it again";
        EXPECT_FALSE(DeviceUnbind::shared().underWay(kBand));
        EXPECT_EQ(refreshes, 1);
        host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::Answer);
    }
}

// The answer is lost and the binding cannot be read either: the page says
// the result is not known and the band is kept, not synced meanwhile. The
// next 解绑 reads the binding first: the host had let it go, so the band is
// unbound here without a second unbind.
TEST_F(DeviceList, AnUnbindOfUnknownResultIsSettledByTheNextUnbind)
{
    host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::BadGateway);
    host.preload("app.do", "isbind", SimReply::text("down", 503));
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    addSteps(kBand);
    unbind(0, 1);
    ASSERT_TRUE(hudShows(DeviceUnbind::kUnknownText));
    EXPECT_EQ(page->deviceModelArr().size(), 2);
    EXPECT_EQ(storedSteps(kBand), 1);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kBand.toUpper());
    EXPECT_TRUE(DeviceUnbind::shared().underWay(kBand)) << "not synced while it may be unbound";
    time.advance(DeviceListViewController::kUnbindTextMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return hud().isEmpty(); }));

    host.clearPreloads();
    host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::Answer);
    unbind(0, 1);
    ASSERT_TRUE(hudShows(Localized::text("unbindSuccess")));
    EXPECT_EQ(host.requestsTo("register.do", "appunbind").size(), 1) << "the host had taken the first";
    EXPECT_EQ(page->deviceModelArr().size(), 1);
    EXPECT_EQ(storedSteps(kBand), 0);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    EXPECT_FALSE(DeviceUnbind::shared().underWay(kBand));
}

// The unbind's answer is lost or refused, and the binding read back lacks a
// field it needs, or holds one that is no number: nothing says the user no
// longer holds the band, so the band, its records and the current band's
// keys stay, and the page says the result is not known (or, refused, that
// it failed) as long as the app's toast, then on the band's row. Only a
// readable answer (binded 0, or another user's id) lets the band go.
TEST_F(DeviceList, OnlyABindingReadBackWithItsFieldsReadableLetsTheBandGo)
{
    const QString unknownText = DeviceUnbind::kUnknownText;
    const QString failedText = Localized::text("unbindFailed");
    const QString goneText = Localized::text("unbindSuccess");
    const struct
    {
        const char *name;
        bool refused; // the host refuses the unbind; else it takes it and its answer is cut
        QJsonObject isBind;
        const QString &text;
    } cases[] = {
        {"no binded", false, {{"retCode", 0}, {"userid", kUser}}, unknownText},
        {"no binded, refused", true, {{"retCode", 0}, {"userid", kUser}}, failedText},
        {"binded null", false, {{"retCode", 0}, {"binded", QJsonValue::Null}, {"userid", kUser}}, unknownText},
        {"binded no number", false, {{"retCode", 0}, {"binded", "no"}, {"userid", kUser}}, unknownText},
        {"bound, no owner", false, {{"retCode", 0}, {"binded", 1}}, unknownText},
        {"bound, owner no number", false, {{"retCode", 0}, {"binded", 1}, {"userid", "-"}}, unknownText},
        {"free", false, {{"retCode", 0}, {"binded", 0}, {"userid", 0}}, goneText},
        {"another user's", false, {{"retCode", 0}, {"binded", 1}, {"userid", 20002}}, goneText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // As a logout leaves the phone: nothing kept of the last case's unbind.
        UserSession::shared().end();
        WatchDataManager::sharedInstanse().deleteAllData();
        freshScene();
        refreshes = 0;
        if (c.refused)
            host.preloadJson("register.do", "appunbind", {{"RetCode", 1}});
        else
            host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::CloseUnanswered);
        host.preloadJson("app.do", "isbind", c.isBind);
        open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
        addSteps(kBand);
        addSteps(kWatch);
        defaults().setObject(record(kBand, "VT9"), PreferenceKeys::CurrentDeviceInfo);
        defaults().setObject("12", PreferenceKeys::DeviceVer);
        defaults().setInteger(60, PreferenceKeys::Watchbattery);

        unbind(0, 1);
        EXPECT_TRUE(hudShows(c.text)) << hud().toStdString();
        ASSERT_EQ(host.requestsTo("app.do", "isbind").size(), 1);
        const bool gone = &c.text == &goneText;
        EXPECT_EQ(page->deviceModelArr().size(), gone ? 1 : 2);
        EXPECT_EQ(storedDevices().size(), gone ? 1 : 2);
        EXPECT_EQ(storedSteps(kBand), gone ? 0 : 1);
        EXPECT_EQ(storedSteps(kWatch), 1);
        for (const QString &key : {PreferenceKeys::LastWatch, PreferenceKeys::CurrentDeviceInfo, PreferenceKeys::DeviceVer,
                                   PreferenceKeys::Watchbattery})
            EXPECT_EQ(defaults().contains(key), !gone) << key.toStdString();
        EXPECT_EQ(refreshes, gone ? 1 : 0);
        EXPECT_EQ(DeviceUnbind::shared().underWay(kBand), &c.text == &unknownText) << "not synced while it may be unbound";

        // The words stay as long as the app's toast.
        time.advance(int(OMGToast::kDefaultDuration * 1000) - 1);
        TestEnvironment::processEvents();
        EXPECT_EQ(hud(), c.text);
        time.advance(1);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return hud().isEmpty(); }));
        if (!gone) {
            EXPECT_EQ(row(0)->LabelName->text(), "迅鹿嗒嗒手环");
            EXPECT_EQ(!row(0)->LabelState->isHidden(), &c.text == &unknownText);
            if (&c.text == &unknownText) {
                EXPECT_EQ(row(0)->LabelState->text(), "解绑结果未知");
            }
        }
        host.setAfterHandling(QStringLiteral("appunbind"), ServiceHostSim::AfterHandling::Answer);
    }
}

// While the host is awaited the page shows that the unbind is under way;
// the answer takes its place.
TEST_F(DeviceList, WhileTheHostIsAwaitedThePageShowsTheUnbindIsUnderWay)
{
    SimReply::Responder answer;
    host.preload("register.do", "appunbind", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    unbind(0, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Activity);
    EXPECT_EQ(hud(), DeviceListViewController::kUnbindingText);
    EXPECT_FALSE(ProgressHUD::current()->isBlockingTouches()) << "the user may leave the page meanwhile";

    answer(SimReply::json({{"RetCode", 0}}));
    ASSERT_TRUE(hudShows(Localized::text("unbindSuccess")));
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Text);
    EXPECT_EQ(page->deviceModelArr().size(), 1);
}

// The host let the band go some other way (an earlier unbind taken with its
// answer lost before this start): the unbind it answers "not bound" ends
// the band here too. A band it still holds is refused.
TEST_F(DeviceList, AnUnbindTheHostAnswersNotBoundCompletes)
{
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    host.state().devices.unbind(kUser, kBand);
    unbind(0, 1);
    ASSERT_TRUE(hudShows(Localized::text("unbindSuccess")));
    EXPECT_EQ(page->deviceModelArr().size(), 1);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    time.advance(DeviceListViewController::kUnbindTextMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return hud().isEmpty(); }));

    host.preloadJson("register.do", "appunbind", {{"RetCode", 1}});
    unbind(0, 1);
    ASSERT_TRUE(hudShows(Localized::text("unbindFailed")));
    EXPECT_EQ(page->deviceModelArr().size(), 1);
    EXPECT_EQ(storedDevices().size(), 1);
}

// The user confirms 解绑 and goes back before the host answers: the host's
// answer is applied all the same (row, records and current band go), as
// the page would have applied it.
TEST_F(DeviceList, AnUnbindAnsweredAfterThePageWentIsAppliedAllTheSame)
{
    SimReply::Responder answer;
    host.preload("register.do", "appunbind", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    addSteps(kBand);
    defaults().setObject(record(kBand, "VT9"), PreferenceKeys::CurrentDeviceInfo);
    unbind(0, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page.isNull(); }));

    answer(SimReply::json({{"RetCode", 0}}));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return storedDevices().size() == 1; }));
    EXPECT_TRUE(WatchDataManager::sharedInstanse().selectDataWithStartTime(0, 1800000000000, kBand).isEmpty());
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::CurrentDeviceInfo));
    EXPECT_EQ(refreshes, 1) << "Home shows the day without the band's records";
}

// Records a sync stored while the host was away go up, under their HUD,
// before the band is unbound and its records deleted.
TEST_F(DeviceList, UnsentRecordsReachTheHostBeforeTheUnbind)
{
    SimReply::Responder answer;
    host.preload("appsubmit.do", "submitstep", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    host.preloadJson("register.do", "appunbind", {{"RetCode", 0}});
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    addUnsentSteps(kBand, 3);
    unbind(0, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    EXPECT_EQ(hud(), "正在上传运动记录...");
    EXPECT_TRUE(ProgressHUD::current()->isBlockingTouches());
    EXPECT_TRUE(host.requestsTo("register.do", "appunbind").isEmpty()) << "nothing is unbound before the upload ends";

    const SimRequest upload = host.requestsTo("appsubmit.do", "submitstep").first();
    EXPECT_EQ(upload.queryValue("devicemac"), kBand.toUpper());
    answer(host.handler("appsubmit.do", "submitstep")(upload));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appunbind").size() == 1; }));
    EXPECT_LT(arrival("appsubmit.do", "submitstep"), arrival("register.do", "appunbind"));
    EXPECT_EQ(host.state().steps.recordCount(), 3) << "the host holds every walked record";
    ASSERT_TRUE(hudShows(Localized::text("unbindSuccess")));
    EXPECT_EQ(storedSteps(kBand), 0);
    EXPECT_EQ(storedDevices().size(), 1);
}

// With the host away the upload ends at its time-out; the question says how
// many records would be lost. 取消 keeps records, band and binding; going on
// knowingly unbinds and deletes them.
TEST_F(DeviceList, WithTheHostAwayTheUserChoosesToKeepOrLoseTheUnsentRecords)
{
    host.preload("appsubmit.do", "submitstep", SimReply::hanging());
    shortenTimeouts(300);
    host.preloadJson("register.do", "appunbind", {{"RetCode", 0}});
    open({record(kBand, "VT9"), record(kWatch, "VT4")}, kBand.toUpper());
    addUnsentSteps(kBand, 3);
    addUnsentSteps(kWatch, 2); // another band's: not the unbound band's loss
    const QString question = QStringLiteral("还有3条运动记录没有上传到服务器");

    unbind(0, 1);
    EXPECT_TRUE(hudShows("正在上传运动记录..."));
    AlertView *alert = awaitAlert(question);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "现在解绑，这些记录将会丢失");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "仍然解绑");
    EXPECT_TRUE(hud().isEmpty());
    time.advance(PopupOverlay::kStrayPressMs);
    QTest::mouseClick(alert->buttonAtIndex(0), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !shownAlert(question); }));
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requestsTo("register.do", "appunbind").isEmpty());
    EXPECT_EQ(storedSteps(kBand), 3);
    EXPECT_EQ(storedDevices().size(), 2);
    EXPECT_EQ(page->deviceModelArr().size(), 2);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kBand.toUpper());

    unbind(0, 1);
    alert = awaitAlert(question);
    ASSERT_TRUE(alert);
    time.advance(PopupOverlay::kStrayPressMs);
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appunbind").size() == 1; }));
    EXPECT_EQ(host.requestsTo("register.do", "appunbind").first().queryValue("devicemac"), kBand);
    ASSERT_TRUE(hudShows(Localized::text("unbindSuccess")));
    EXPECT_EQ(storedSteps(kBand), 0);
    EXPECT_EQ(storedSteps(kWatch), 2);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    EXPECT_EQ(host.state().steps.recordCount(), 0);
}

TEST_F(DeviceList, TheUnbindButtonAsksAndCancelChangesNothing)
{
    open({record(kBand, "VT9")}, kBand.toUpper());
    unbind(0, 0);
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requestsTo("register.do", "appunbind").isEmpty());
    EXPECT_EQ(storedDevices().size(), 1);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kBand.toUpper());
}

TEST_F(DeviceList, ADragFromTheUnbindButtonScrollsTheListAndATapOrAHoldAsks)
{
    open({record(kBand, "VT9"), record(kWatch, "VT9")}, kBand.toUpper());
    ManualTime time;
    QAbstractButton *button = row(1)->ButtonUnBind;
    EXPECT_TRUE(FingerDrag::listFollowsADragFrom(button, page->myTableView(), QPoint(0, -80)));
    time.advance(3000);
    TestEnvironment::processEvents();
    EXPECT_FALSE(page->unbindAlert());
    EXPECT_EQ(nav->topViewController(), page) << "the row is not chosen either";
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kBand.toUpper());

    button = row(1)->ButtonUnBind;
    FingerDrag::tap(button, button->rect().center());
    ASSERT_TRUE(page->unbindAlert());
    time.advance(1000);
    QTest::mouseClick(page->unbindAlert()->buttonAtIndex(0), Qt::LeftButton);
    time.advance(1000);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->unbindAlert(); }));

    button = row(1)->ButtonUnBind;
    FingerDrag::hold(time, button, button->rect().center(), ListButtonAction::kHoldMs,
                     [&] { EXPECT_TRUE(page->unbindAlert()) << "held still"; });
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_TRUE(host.requestsTo("register.do", "appunbind").isEmpty());
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kBand.toUpper());
}

TEST_F(DeviceList, TheUnbindButtonAsksOnItsOwnActivationFromTheKeyboardOrAClick)
{
    open({record(kBand, "VT9"), record(kWatch, "W1")}, kBand.toUpper());
    QAbstractButton *button = row(1)->ButtonUnBind;
    QWindow *handle = window->windowHandle();
    // Tab goes from widget to widget until it reaches the button.
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != button; ++tabs)
        QTest::keyClick(handle, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(handle, Qt::Key_Space);
    ASSERT_TRUE(page->unbindAlert()) << "Space asks";
    EXPECT_EQ(page->unbindAlert()->title(), Localized::text("unbind_tip"));
    time.advance(1000);
    QTest::mouseClick(page->unbindAlert()->buttonAtIndex(0), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->unbindAlert(); }));

    row(1)->ButtonUnBind->click();
    ASSERT_TRUE(page->unbindAlert()) << "so does a click";
    time.advance(1000);
    QTest::mouseClick(page->unbindAlert()->buttonAtIndex(0), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->unbindAlert(); }));
    EXPECT_TRUE(host.requestsTo("register.do", "appunbind").isEmpty());
    EXPECT_EQ(storedDevices().size(), 2);
}
