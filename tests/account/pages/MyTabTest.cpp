/*
 * Tests the My tab page as it runs inside the tab shell: each test pushes a fresh page onto the
 * tab's navigation stack, with the network reported reachable and the Bluetooth sync finished
 * unless a test changes them. Device rows are driven by the current-device record in the
 * preferences, and a page already shown is made to rebuild its lists by pushing a placeholder over
 * it and popping back. Helpers read a row's detail text or the header cell after scrolling it into
 * view, and look for toasts among the visible labels. Host replies are preloaded on the simulated
 * service host, and processEvents or waitUntil lets queued and asynchronous work finish before
 * each check.
 */
#include "account/pages/MyDetailViewController.h"
#include "account/pages/MyViewController.h"
#include "account/pages/NewHeaderCell.h"
#include "account/pages/ShoppingMallViewController.h"
#include "account/ShoppingMallPage.h"
#include "account/pages/WBViewController.h"
#include "account/TencentSingleTon.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/FixedReachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "service/ServiceRequest.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/account/pages/TableTaps.h"
#include "ui/OMGToast.h"
#include "circle/pages/MyFriendsViewController.h"
#include "ranking/pages/RankViewController.h"
#include "transit/pages/MyTrafficCardViewController.h"
#include "app/DeviceModelCode.h"
#include "watchlink/BleCentral.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/UserDefaultsLinkPreferences.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/ListEnds.h"
#include "tests/support/PlaceholderViewController.h"
#include "tests/support/ShownAlert.h"
#include "tests/support/UnsentStepRecords.h"
#include "store/WatchDataCondition.h"
#include "platform/ui/PopupOverlay.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>

namespace {

// Fixture for the My tab page; open() must run before detail() or header(), since both go through
// the page member.
class MyTab : public MyTabFixture
{
protected:
    // Starts each test from a state in which the network and sync gates pass; tests that check
    // those gates set their own values.
    void SetUp() override
    {
        MyTabFixture::SetUp();
        // A finished sync lets rows that wait for Bluetooth data open at once.
        BleCentral::sharedInstanse().setSyncFinished(true);
        // Both Wi-Fi and internet reachable; the transit test replaces this per case.
        Reachability::setShared(std::make_unique<FixedReachability>(true, true));
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // Writes a complete current-device record; the firmware and Mac values here are the ones the
    // tests expect in the version and Mac rows.
    static void storeDevice(const QString &model)
    {
        defaults().setObject(QVariantMap{{"DeviceModel", model}, {"FirmVer", "1.0.3"}, {"Mac", "F4A1B2C3D4E5"}},
                             PreferenceKeys::CurrentDeviceInfo);
    }
    // Keeps the pushed page so later helpers and checks work on the same instance.
    MyViewController *open()
    {
        page = push(new MyViewController);
        return page;
    }
    // Reads a row of section 2, the device section; the row is scrolled to the middle first so its
    // cell exists to be read.
    QString detail(int row) const
    {
        page->myTableView()->scrollToRow(IndexPath{2, row}, TableView::ScrollPositionMiddle);
        TableViewCell *cell = page->myTableView()->cellForRow(IndexPath{2, row});
        // A missing cell gives a marker text, not an empty string, so a row that is not there
        // never matches an expected empty detail.
        return cell ? cell->detailTextLabel()->text() : QStringLiteral("<not shown>");
    }
    // Whether a toast (or any shown label) reads `text`.
    static bool shows(const QString &text)
    {
        // Scans every widget in the application; only a visible label with exactly this text
        // counts, so a toast that has closed or a longer text does not match.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->isVisible() && label->text() == text)
                return true;
        return false;
    }
    // The header is row 0 of section 0; scrolling to the top first lets callers ask for it after
    // the list has moved.
    NewHeaderCell *header() const
    {
        page->myTableView()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
        // Yields null when that row holds a cell of another type, which callers check for.
        return qobject_cast<NewHeaderCell *>(page->myTableView()->cellForRow(IndexPath{0, 0}));
    }

    MyViewController *page = nullptr;
};

TEST_F(MyTab, RowsAndDetailsFollowTheModelCode)
{
    struct Case
    {
        QString model;
        QStringList first;
        int deviceRows;
        QString modelDetail;
    };
    // Only the two band models get 8 device rows, the eighth being the reminder settings. The Mac
    // row is fourth and the unbind row second from the end of the device rows: 8 rows puts them at
    // 4 and 6, 7 rows at 3 and 5. An empty model stands for no stored record.
    const QList<Case> cases{
        {"VT9", {"我的交通卡", "我的亲友"}, 8, "迅鹿嗒嗒手环"},
        {"VTA", {"我的亲友"}, 8, "迅鹿嗒嗒手环"},
        {"VT4", {"我的亲友"}, 7, "迅鹿智能手表"},
        {"XYZ", {"我的亲友"}, 7, "迅鹿智能设备"},
        {QString(), {"我的亲友"}, 7, QString()},
    };
    // One page serves all the cases; each case re-shows it rather than opening a new one.
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        if (c.model.isEmpty())
            defaults().removeObjectForKey(PreferenceKeys::CurrentDeviceInfo);
        else
            storeDevice(c.model);
        // The lists are rebuilt on the next showing of the same page.
        push(new PlaceholderViewController("x"));
        // Popping the placeholder shows the page again, which rebuilds its lists from the record
        // just stored.
        nav->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
        EXPECT_EQ(page->firstTitleArr(), c.first);
        ASSERT_EQ(page->titleArr().size(), c.deviceRows);
        EXPECT_EQ(page->titleArr().contains("提醒设置"), c.deviceRows == 8);
        EXPECT_EQ(detail(0), c.modelDetail);
        // Without a record the Mac row stays but shows no address.
        EXPECT_EQ(detail(c.deviceRows - 4), c.model.isEmpty() ? QString() : QStringLiteral("F4A1B2C3D4E5"));
        EXPECT_EQ(detail(c.deviceRows - 2), "解绑/重新绑定");
    }
}

TEST_F(MyTab, BatteryAndVersionAreTheCurrentBandsOwn)
{
    struct Case
    {
        const char *label;
        QVariantMap record; // empty: no current device
        QString battery;
        QString version;
    };
    // A record without a CurrentBattery entry, which must show the unknown battery text.
    const QVariantMap vt4{{"DeviceModel", "VT4"}, {"FirmVer", "1.0.3"}, {"Mac", "F4A1B2C3D4E5"}};
    QVariantMap charged = vt4;
    charged.insert("CurrentBattery", 85);
    const QVariantMap vr2{{"DeviceModel", "VR2"}, {"FirmVer", "12"}, {"Mac", "F4A1B2C3D4E6"}};
    const QList<Case> cases{
        {"a record without a battery", vt4, "未知", "1.0.3"},
        {"a record with one", charged, "85%", "1.0.3"},
        {"after a change to another band", vr2, "未知", "12"},
        {"no current band", {}, "未知", QString()},
    };
    // What the previous band reported last stays behind in the preferences.
    defaults().setObject(QStringLiteral("87"), PreferenceKeys::Watchbattery);
    // These stale values differ from every record's, so any row showing 87 or 13 would come from
    // them rather than from the current record.
    defaults().setObject(QStringLiteral("13"), PreferenceKeys::DeviceVer);
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.record.isEmpty())
            defaults().removeObjectForKey(PreferenceKeys::CurrentDeviceInfo);
        else
            defaults().setObject(c.record, PreferenceKeys::CurrentDeviceInfo);
        push(new PlaceholderViewController("x"));
        nav->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
        // With these models battery is device row 1 and version row 2; for the VT9 in the next
        // test they sit one row lower.
        EXPECT_EQ(detail(1), c.battery);
        EXPECT_EQ(detail(2), c.version);
    }
}

// The page is on screen when the current band changes under it: a sync's
// battery and version, then an unbind the host answered, redraw it at once.
TEST_F(MyTab, TheDeviceRowsFollowTheCurrentBandWhileShown)
{
    // A logged-in user id is stored so the unbind request can be sent for that user.
    logIn();
    // The last watch's Mac matches the stored record's, so the sync and version reports below are
    // taken as the current band's.
    defaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    storeDevice(QStringLiteral("VT9"));
    open();
    ASSERT_EQ(detail(0), DeviceModelCode::displayName(QStringLiteral("VT9")));
    ASSERT_EQ(detail(2), "未知");
    ASSERT_EQ(detail(3), "1.0.3");

    UserDefaultsLinkPreferences link;
    // Reports a 64 percent battery as a finished sync would; no re-show follows, so the page must
    // redraw on its own.
    link.recordSyncDone(64, QDateTime::currentDateTime(), std::nullopt);
    link.recordVersion(QStringLiteral("14"), QStringLiteral("VT9"));
    TestEnvironment::processEvents();
    EXPECT_EQ(detail(2), "64%");
    EXPECT_EQ(detail(3), "14");

    // A RetCode of 0 is the host's answer that the unbind went through.
    host.preloadJson(QStringLiteral("register.do"), QStringLiteral("appunbind"), {{"RetCode", 0}});
    bool answered = false;
    // The page is the connection's context, so the lambda is dropped with the page.
    QObject::connect(&DeviceUnbind::shared(), &DeviceUnbind::finished, page, [&] { answered = true; });
    DeviceUnbind::shared().send(QStringLiteral("F4A1B2C3D4E5"), QStringLiteral("F4A1B2C3D4E5"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered; }));
    TestEnvironment::processEvents();
    // After the unbind no current model is left, so only the 7 rows every model shares remain, all
    // of them empty but the battery's unknown text.
    EXPECT_EQ(page->titleArr().size(), 7) << "the common rows of no model";
    EXPECT_EQ(detail(0), QString());
    EXPECT_EQ(detail(1), "未知");
    EXPECT_EQ(detail(2), QString());
    EXPECT_EQ(detail(3), QString());
}

TEST_F(MyTab, HeaderShowsPlaceholdersThenTheStoredProfile)
{
    // Nothing is stored about the profile yet, so the header shows its fixed placeholder texts.
    open();
    NewHeaderCell *cell = header();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "迅鹿用户");
    EXPECT_EQ(cell->addressLabel()->text(), "上海 闸北");
    EXPECT_EQ(cell->levelLabel()->text(), "0级");
    EXPECT_EQ(cell->healthPointLabel()->text(), "0");

    defaults().setObject(QStringLiteral("小鹿"), PreferenceKeys::Nickname);
    defaults().setObject(QStringLiteral("浙江"), PreferenceKeys::Province);
    defaults().setInteger(12, PreferenceKeys::Level);
    defaults().setInteger(340, PreferenceKeys::HealthPoints);
    // The change notification makes the page read the profile keys again; nothing is re-pushed.
    NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
    TestEnvironment::processEvents();
    cell = header();
    EXPECT_EQ(cell->nameLabel()->text(), "小鹿");
    // Only a province was stored, so the placeholder address stays.
    EXPECT_EQ(cell->addressLabel()->text(), "上海 闸北") << "a province without a city is not shown";
    EXPECT_EQ(cell->levelLabel()->text(), "12级");
    EXPECT_EQ(cell->healthPointLabel()->text(), "340");
}

// The page is covered by another when the notification comes, and must still have reloaded by the
// time it is read.
TEST_F(MyTab, AProfileChangeReloadsThePageUnderAnother)
{
    open();
    push(new PlaceholderViewController("x"));
    defaults().setObject(QStringLiteral("新名字"), PreferenceKeys::Nickname);
    NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
    TestEnvironment::processEvents();
    // header() scrolls the covered page's list and reads its cell directly.
    EXPECT_EQ(header()->nameLabel()->text(), "新名字");
}

TEST_F(MyTab, ADragFromTheProfileButtonScrollsTheListAndATapOrAHoldOpensTheDetail)
{
    storeDevice("VT9");
    open();
    // Manual time lets the test move the clock past the hold interval without waiting.
    ManualTime time;
    QAbstractButton *button = header()->peronInfoBtn();
    // An upward drag of 80 pixels that starts on the profile button must move the list rather than
    // be taken by the button.
    EXPECT_TRUE(FingerDrag::listFollowsADragFrom(button, page->myTableView(), QPoint(0, -80)));
    // Three seconds later, any open held back by a timer after the drag would have happened.
    time.advance(3000);
    TestEnvironment::processEvents();
    EXPECT_EQ(nav->topViewController(), page) << "a drag opens nothing";

    // The button is fetched again through header(), which scrolls the list back to the top after
    // the drag.
    button = header()->peronInfoBtn();
    FingerDrag::tap(button, button->rect().center());
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<MyDetailViewController *>(nav->topViewController()), nullptr);

    nav->popToViewController(page, false);
    TestEnvironment::processEvents();
    button = header()->peronInfoBtn();
    // The check runs inside the hold callback, while the finger is still down for the hold
    // interval.
    FingerDrag::hold(time, button, button->rect().center(), ListButtonAction::kHoldMs, [&] {
        EXPECT_NE(qobject_cast<MyDetailViewController *>(nav->topViewController()), nullptr) << "held still";
    });
}

TEST_F(MyTab, TheTransitCardNeedsTheNetworkAndAFinishedSync)
{
    storeDevice("VT9");
    open();
    struct Case
    {
        bool wifi, internet, synced;
        QString toast;
    };
    // Without any network the network toast wins even though the sync is done; with internet but
    // no finished sync the sync toast shows; Wi-Fi alone with the sync done lets the card page
    // open.
    for (const Case &c : QList<Case>{{false, false, true, "请先打开网络连接"},
                                      {false, true, false, "请等待蓝牙数据同步完成"},
                                      {true, false, true, QString()}}) {
        // Replaced for each case, so one case's reachability never carries into the next.
        Reachability::setShared(std::make_unique<FixedReachability>(c.wifi, c.internet));
        BleCentral::sharedInstanse().setSyncFinished(c.synced);
        // Section 1 row 0 is the transit card entry, first in the list only for the VT9.
        tapRow(page->myTableView(), 1, 0);
        // An empty toast marks the case where the page is expected to open.
        if (c.toast.isEmpty()) {
            // The card page opens; with Bluetooth off it closes again at once and says so.
            if (qobject_cast<MyTrafficCardViewController *>(nav->topViewController()))
                EXPECT_TRUE(nav->navigationBar()->titleText().startsWith("我的交通卡"));
            else
                EXPECT_TRUE(shows("请打开蓝牙"));
        } else {
            EXPECT_TRUE(shows(c.toast)) << c.toast.toStdString();
            EXPECT_EQ(nav->topViewController(), page);
        }
    }
}

TEST_F(MyTab, RowsOpenTheirPagesAndValueRowsDoNothing)
{
    storeDevice("VTA");
    open();
    struct Case
    {
        int section, row;
        QString title;
    };
    // For the VTA the relatives entry is first in section 1; device rows 1 and 6 open the reminder
    // settings and the device page.
    for (const Case &c : QList<Case>{{1, 0, "我的亲友"}, {2, 1, "提醒设置"}, {2, 6, "我的设备"}, {3, 1, "关于我们"}}) {
        tapRow(page->myTableView(), c.section, c.row);
        EXPECT_EQ(nav->navigationBar()->titleText(), c.title);
        nav->popToViewController(page, false);
        TestEnvironment::processEvents();
    }
    // Device row 5 opens the mall page in its help mode rather than a titled page.
    tapRow(page->myTableView(), 2, 5);
    auto *web = qobject_cast<ShoppingMallViewController *>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->flag(), ShoppingMallHelp);
    nav->popToViewController(page, false);
    // The remaining device rows only show values, so tapping them keeps the My page on top.
    for (int row : {0, 2, 3, 4}) {
        tapRow(page->myTableView(), 2, row);
        EXPECT_EQ(nav->topViewController(), page) << row;
    }
}

TEST_F(MyTab, TheLogoutConfirmationLogsOutOnlyOnSure)
{
    open();
    defaults().setInteger(10001, PreferenceKeys::UserId);
    // The first button cancels and must leave the stored user id in place.
    AlertView *alert = page->handleLoginOut();
    EXPECT_EQ(alert->title(), "确定要退出登录吗？");
    QTest::mouseClick(alert->buttonAtIndex(0), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId));
    alert = page->handleLoginOut();
    // A guarded pointer turns null once the page is deleted, which is checked at the end.
    const QPointer<MyViewController> my = page;
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    TestEnvironment::processEvents();
    // The second button confirms: the user id is gone and the window's root is replaced by a
    // navigation stack.
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));
    // The welcome page is left alone in the window: the user's pages went.
    EXPECT_EQ(window->topViewController(), window->rootViewController());
    EXPECT_NE(qobject_cast<NavigationController *>(window->rootViewController()), nullptr);
    // The page may be deleted later than the root change, so this waits for it.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !my; }));
}

// The My tab's logout is the profile page's: records the host has not got
// are asked about before anything goes, and 取消 keeps them.
TEST_F(MyTab, TheLogoutAsksAboutUnsentRecordsFirst)
{
    ManualTime time;
    open();
    defaults().setInteger(10001, PreferenceKeys::UserId);
    // Four step records the host has not received, for one Mac.
    addUnsentSteps(QStringLiteral("F4A1B2C3D4E5"), 4);
    // The upload never gets an answer, and shorter timeouts keep the test from waiting the full
    // time for it.
    host.preload("appsubmit.do", "submitstep", SimReply::hanging());
    shortenTimeouts(300);
    // Confirms the logout; the question about the four unsent records must come before any user
    // data goes.
    QTest::mouseClick(page->handleLoginOut()->buttonAtIndex(1), Qt::LeftButton);
    AlertView *question = awaitAlert(QStringLiteral("还有4条运动记录没有上传到服务器"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId)) << "logged out before the question";
    // Moves the clock past the overlay's stray-press interval so the click on the new question is
    // not ignored.
    time.advance(PopupOverlay::kStrayPressMs);
    QTest::mouseClick(question->buttonAtIndex(0), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId));
    // Cancelling the question keeps all four unsent step records.
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition()).size(), 4);
}

TEST_F(MyTab, TheQQSwitchAndItsResultOnTheMainThread)
{
    open();
    {
        // The desktop has no QQ app: the switch says so and starts nothing.
        page->switchAction(true);
        EXPECT_TRUE(shows("您还没有安装QQ请安装后同步"));
    }
    // With the outside-service fakes in place, QQ counts as installed and its calls are recorded.
    OutsideServiceFakes fakes;
    page->switchAction(true);
    // Switching on asks QQ to authorize with the user-info permissions; the recorded call lists
    // them with a trailing 0.
    EXPECT_TRUE(fakes.qq->calls.contains("authorize get_user_info,get_simple_userinfo 0"));
    page->switchAction(false);
    // Switching off stores 0 in the QQ sync flag as a 64-bit integer.
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::SyncQQOpend), QVariant::fromValue<qint64>(0));

    // The QQ SDK answers on a thread of its own; only the QQ login object's
    // answers count (here a failure from anyone else comes first).
    QObject impostor;
    // Posts from a thread other than the main one, as the SDK would: a failure from another
    // sender, one with no sender, then a success from the QQ login object.
    QThread *sdk = QThread::create([&impostor] {
        NotificationCenter::defaultCenter().post(NotificationNames::LoginFailed, &impostor);
        NotificationCenter::defaultCenter().post(NotificationNames::LoginFailed);
        NotificationCenter::defaultCenter().post(NotificationNames::LoginSuccessed, &TencentSingleTon::getinstance());
    });
    sdk->start();
    // The thread is bounded to 5 seconds and deleted only after it has finished.
    ASSERT_TRUE(sdk->wait(5000));
    delete sdk;
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return shows("授权成功"); }));
    // Both failures came from senders other than the QQ login object, so neither toast shows while
    // the success toast does.
    EXPECT_FALSE(shows("授权失败")) << "a login answer from another sender reaches no one";
    // Only the accepted success sets the QQ sync flag to 1.
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::SyncQQOpend), 1);
}

TEST_F(MyTab, TheNavigationHandlersOpenTheRankingAndTheRelatives)
{
    open();
    // Each handler must push its page; the check after each push looks at the top of the stack.
    page->handleNavigationDayRank();
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<RankViewController *>(nav->topViewController()), nullptr);
    page->handleNavigaionMyFriends();
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<MyFriendsViewController *>(nav->topViewController()), nullptr);
}

TEST_F(MyTab, TheUpdateCheckShowsAnOfferedVersionAtMostEveryTenSeconds)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // The clock is frozen at this moment, so the stored time of a check can be compared exactly.
    ManualTime time(start);
    const QJsonObject offer{{"RetCode", 1}, {"Info", QJsonObject{{"Url", "http://dl/pacelet.apk"}}}};
    struct Case
    {
        const char *name;
        QVariant lastCheck;
        SimReply reply;
        bool asks, offered;
    };
    // A check 11 seconds back is allowed but one exactly 10 seconds back is not, so a new check
    // needs more than 10 seconds to have passed. A reply counts as an offer only when it is JSON
    // with RetCode 1 and an Info that holds the download Url; any other reply changes nothing.
    const QList<Case> cases{
        {"never checked", QVariant(), SimReply::json(offer), true, true},
        {"11 s ago", start.addSecs(-11), SimReply::json(offer), true, true},
        {"10 s ago", start.addSecs(-10), SimReply::json(offer), false, false},
        {"no newer version", QVariant(), SimReply::json({{"RetCode", 0}, {"Info", QJsonObject()}}), true, false},
        {"no Info", QVariant(), SimReply::json({{"RetCode", 1}}), true, false},
        {"not JSON", QVariant(), SimReply::text("<html>"), true, false},
        {"server error", QVariant(), SimReply::json(offer, 500), true, false},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests from earlier cases are cleared so only this case's query is counted.
        host.clearRequests();
        host.preload("DM/apk.do", "query", c.reply);
        if (c.lastCheck.isValid())
            defaults().setObject(c.lastCheck, PreferenceKeys::Checkupdate);
        else
            defaults().removeObjectForKey(PreferenceKeys::Checkupdate);
        // Kept to prove that a case with no offer changes neither the stored check time nor the
        // page's url.
        const QVariant before = defaults().objectForKey(PreferenceKeys::Checkupdate);
        const QString urlBefore = page->versionurl();
        page->checkappnewversion();
        if (c.asks) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("DM/apk.do", "query").isEmpty(); }));
            const SimRequest asked = host.requestsTo("DM/apk.do", "query").first();
            EXPECT_EQ(asked.queryValue("pkgname"), "com.pacelet.app");
            EXPECT_EQ(asked.queryValue("format"), "json");
            // Each query names the package, asks for JSON and sends version 100.
            EXPECT_EQ(asked.queryValue("version"), "100");
        }
        if (c.offered) {
            ASSERT_TRUE(TestEnvironment::waitUntil([] { return shows("发现新版本"); }));
            EXPECT_EQ(page->versionurl(), "http://dl/pacelet.apk");
            // The check time is stored only when an offer is shown, and it is the frozen start
            // time.
            EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Checkupdate).toDateTime(), start);
            // Dismisses the offer alert with its first button so the next case starts with none
            // shown.
            for (QWidget *widget : QApplication::allWidgets())
                if (auto *alert = qobject_cast<AlertView *>(widget); alert && alert->isVisible())
                    QTest::mouseClick(alert->buttonAtIndex(0), Qt::LeftButton);
            TestEnvironment::processEvents();
        } else {
            // A later request's reply arrives after this one's.
            await(ServiceRequest::get("app.do", "noop"));
            EXPECT_FALSE(shows("发现新版本"));
            EXPECT_EQ(page->versionurl(), urlBefore);
            EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Checkupdate), before);
            if (!c.asks) {
                // A check made too soon sends no query at all.
                EXPECT_TRUE(host.requestsTo("DM/apk.do", "query").isEmpty());
            }
        }
    }
}

} // namespace

TEST_F(MyTab, TheListEndsAboveTheTabBarForWheelAndDrag)
{
    // The VT9's rows are the longest list; the tab bar covers the page's foot.
    storeDevice("VT9");
    open();
    // With the longest row list, the last row must end above the tab bar whether the list is
    // scrolled by the wheel or by dragging.
    ListEnds::expectRowsEndAtTheShownBottom(page->myTableView());
}
