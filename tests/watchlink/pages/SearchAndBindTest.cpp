/*
 * Drives SearchAndBindViewController against simulated bands and a simulated service host, with
 * the fixture's virtual clock standing in for real waiting. Each test starts bands with
 * startBands, presents the page, advances time by kSearchWaitMs to end the search, and then checks
 * several results: the HUD text, whether the page closed, the host requests recorded (isbind,
 * appbinddevice, appsetcurrentmac), and what landed in user defaults and stored devices. The
 * table-driven tests call freshScene at the top of each case, so preloads, defaults and bands from
 * one case do not carry into the next.
 */
#include "app/NotificationNames.h"
#include "platform/core/Localized.h"
#include "platform/ui/TableViewCell.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "store/DeviceRecord.h"
#include "tests/watchlink/pages/BindPageFixture.h"
#include "watchlink/WatchFrameBuilder.h"
#include "watchlink/pages/SearchAndBindViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kKeyBand = QStringLiteral("F4A1B2C3D4E5");  // "Q7R": waits for the key press
const QString kLiteBand = QStringLiteral("F4A1B2C3D4F2"); // "Pacelet-Lite": binds at once
const QString kOtherBand = QStringLiteral("F4A1B2C3D4F3");
// Tests that expect a failed bind store this as LastWatch first, so they can prove the bound band
// did not replace it.
const QString kEarlierBand = QStringLiteral("F4000000AAAA");

// Adds helpers for presenting the page, ending its search, waiting for it to close, tapping rows
// and counting host requests.
class SearchAndBind : public BindPageFixture
{
protected:
    // Presents the page and waits until the scan found `count` devices.
    void open(int count)
    {
        // The page is held by a QPointer, so tests can tell when the controller has been deleted
        // after it is dismissed.
        page = new SearchAndBindViewController;
        root->presentViewController(page, false);
        // The check is ">= count", so extra finds do not stall the wait; a failed ASSERT returns
        // from open at once, and the test aborts through the fixture.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->deviceList().size() >= count; }));
    }

    // Moving the virtual clock by exactly the search wait ends the scan window; the page then
    // binds the lone band or shows its list.
    void endSearchWait() { time.advance(SearchAndBindViewController::kSearchWaitMs); }

    bool closed() const
    {
        // Polls until the root presents nothing; false means waitUntil gave up before the page was
        // dismissed.
        return TestEnvironment::waitUntil([&] { return root->presentedViewController() == nullptr; });
    }

    void tapRow(int row)
    {
        TableView *table = page->wbTableView();
        // Rows live in section 0; a null cell, for a hidden table or an out-of-range row, fails
        // the test before any click.
        TableViewCell *cell = table->cellForRow({0, row});
        ASSERT_TRUE(cell);
        QTest::mouseClick(cell, Qt::LeftButton);
    }

    // Counts every recorded request to that path and method, whether the host answered it or not.
    int requests(const QString &path, const QString &method) const { return int(host.requestsTo(path, method).size()); }

    QPointer<SearchAndBindViewController> page;
};

// Base fields of a bind reply. For example, reply(0, kKeyBand, "FirmVer") gives DeviceId,
// DeviceGroup, CurrentBattery, Mac and RetCode 0, with FirmVer removed to test a missing field.
const QJsonObject kRecordFields{{"DeviceId", "31"}, {"DeviceGroup", "2"}, {"FirmVer", "15"}, {"CurrentBattery", 80}};

QJsonObject reply(const QJsonValue &code, const QString &mac, const char *dropField = nullptr)
{
    QJsonObject json = kRecordFields;
    json.insert("Mac", mac);
    // The code is a QJsonValue so cases can pass a number, text such as "0", or a value like 1e10
    // that fits no integer.
    json.insert("RetCode", code);
    if (dropField)
        json.remove(QString::fromLatin1(dropField));
    return json;
}

} // namespace

// The full happy path for a band that waits for its key. It runs isbind, then appbinddevice with
// the fixture user 10001, then appsetcurrentmac, and records the band as current in defaults, the
// store and the host.
TEST_F(SearchAndBind, OneBandFoundBindsByItsKeyPressWithoutATap)
{
    startBands(band("Q7R", kKeyBand, 1));
    open(1);
    EXPECT_EQ(page->labelSearching()->text(), Localized::text("searchingDevice"));
    EXPECT_EQ(hud(), Localized::text("pleaseWait"));
    // Until the search ends, the page holds no connect reason on the central; it is only scanning.
    EXPECT_EQ(bands->central().connectReason(), ConnectReasonNone);
    EXPECT_TRUE(bands->central().isScaning());

    endSearchWait();
    ASSERT_TRUE(closed());
    // Closing may delete the page or only hide its table, so either is accepted.
    EXPECT_TRUE(page.isNull() || !page->wbTableView()->isVisible());
    EXPECT_EQ(bands->central().willBindDeviceMac(), kKeyBand);
    EXPECT_EQ(host.requestsTo("app.do", "isbind").first().queryValue("devicemac"), kKeyBand);
    const SimRequest bind = host.requestsTo("register.do", "appbinddevice").value(0);
    EXPECT_EQ(bind.param("qzuserid"), "10001");
    EXPECT_EQ(bind.param("devicemac"), kKeyBand);
    // appsetcurrentmac follows the bind reply asynchronously, so the test waits for it rather than
    // checking at once.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return requests("register.do", "appsetcurrentmac") == 1; }));
    EXPECT_EQ(host.requestsTo("register.do", "appsetcurrentmac").first().queryValue("devicemac"), kKeyBand);

    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kKeyBand);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::DeviceModel), "VT9");
    // A newly bound band starts with its SyncTime reset to 0.
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::SyncTime), QVariant(0));
    const QVariantMap record = defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap();
    EXPECT_EQ(record.value("Mac").toString(), kKeyBand);
    EXPECT_EQ(record.value("DeviceModel").toString(), "VT9");
    ASSERT_EQ(storedDevices().size(), 1);
    EXPECT_EQ(storedDevices().first().device_type, "VT9");
    EXPECT_EQ(host.state().devices.currentMac(kUser), kKeyBand);
    EXPECT_EQ(bands->band->received().size() > 0, true);
}

// Band answers to the key request that end the bind without any host bind call; the case names
// give the meaning of each keyPress value.
TEST_F(SearchAndBind, TheBandsAnswersOnTheKeyPressPath)
{
    const struct
    {
        const char *name;
        int keyPress;
        bool pageCloses;
        const char *hudText;   // empty: a toast instead
        const char *toastText;
        bool bindRequested;
    } cases[] = {
        {"refused", 0, true, "您已拒绝设备连接", "", false},
        {"timed out on the band", 2, false, "", "蓝牙连接超时", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the host, defaults, bands and HUD so each case starts clean.
        freshScene();
        defaults().setObject(kEarlierBand, PreferenceKeys::LastWatch);
        startBands(band("Q7R", kKeyBand, c.keyPress));
        open(1);
        endSearchWait();
        if (c.pageCloses) {
            EXPECT_TRUE(hudShows(QString::fromUtf8(c.hudText)));
            EXPECT_TRUE(closed());
            // The page may already be deleted; a null page counts as a connect flag of 0.
            EXPECT_EQ(page ? page->connectFlag() : 0, 0);
        } else {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains(QString::fromUtf8(c.toastText)); }));
            // On a band timeout the page stays up, with its connect flag left at 2.
            EXPECT_EQ(page->connectFlag(), 2);
            EXPECT_EQ(root->presentedViewController(), page.data());
            EXPECT_EQ(bands->central().connectReason(), ConnectReasonNone) << "the ended bind let its link go";
        }
        // The band the central linked to is not the current device.
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);
        // Neither answer reaches appbinddevice, and nothing is stored.
        EXPECT_EQ(requests("register.do", "appbinddevice"), 0);
        EXPECT_TRUE(storedDevices().isEmpty());
    }
}

// The band's link closes while the page waits for the key press: the page
// says so instead of staying on its search headline with nothing going on.
TEST_F(SearchAndBind, ALinkLostWhileTheBandWaitsForTheKeyIsShown)
{
    defaults().setObject(kEarlierBand, PreferenceKeys::LastWatch);
    // A keyPress of -1 is used here so the band does not answer before the test drops its link.
    startBands(band("Q7R", kKeyBand, -1));
    open(1);
    endSearchWait();
    // The hex of the bind frame built from current defaults; waiting until the band has received
    // it puts the link drop inside the key wait.
    const QString bindRequest = QString::fromLatin1(WatchFrameBuilder::bindRequestFromUserDefaults().toHex());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bands->band->received().contains(bindRequest); }));
    bands->band->dropLink();

    EXPECT_TRUE(hudShows(QStringLiteral("手环连接已断开,请重新绑定")));
    EXPECT_EQ(root->presentedViewController(), page.data());
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);
    EXPECT_EQ(requests("register.do", "appbinddevice"), 0);
    EXPECT_TRUE(storedDevices().isEmpty());
}

// keyPress 5 gives an answer that neither binds nor refuses, so only the page's bind timer can end
// the wait.
TEST_F(SearchAndBind, AnAnswerWithoutAResultLeavesOnlyTheTimer)
{
    defaults().setObject(kEarlierBand, PreferenceKeys::LastWatch);
    startBands(band("Q7R", kKeyBand, 5));
    open(1);
    endSearchWait();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->isBindTimerRunning(); }));
    // The timeout boundary is exact: one millisecond short of kBindTimeoutMs there is no timeout
    // text, and the last millisecond brings it.
    time.advance(SearchAndBindViewController::kBindTimeoutMs - 1);
    EXPECT_NE(hud(), QStringLiteral("操作超时"));
    time.advance(1);
    EXPECT_EQ(hud(), QStringLiteral("操作超时"));
    // The band the central linked to did not become the current device.
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);
    EXPECT_EQ(root->presentedViewController(), page.data());
    EXPECT_EQ(requests("register.do", "appbinddevice"), 0);
}

// Cross-checks each RetCode on the three ways a bind starts. Code 5 stores a row on the immediate
// paths but not on the key path. Code 10 reads as another user's band except from the list. A
// missing field, or a code that fits no integer, fails. A code sent as the text "0" succeeds.
TEST_F(SearchAndBind, EachBindReplyOnEachPath)
{
    enum Path { KeyPress, Single, List };
    const QString success = Localized::text("bindSuccess");
    const QString failed = Localized::text("bindFailed");
    const QString byOther = QStringLiteral("该设备已被其他用户绑定");
    const struct
    {
        const char *name;
        Path path;
        QJsonObject answer; // empty: the request fails
        QString text;
        bool current;       // the device became current
        int rows;           // Device_Data rows afterwards
    } cases[] = {
        {"key 0", KeyPress, reply(0, kKeyBand), success, true, 1},
        {"key 5", KeyPress, reply(5, kKeyBand), success, false, 0},
        {"key 6", KeyPress, reply(6, kKeyBand), failed, false, 0},
        {"key 10", KeyPress, reply(10, kKeyBand), byOther, false, 0},
        {"key other", KeyPress, reply(3, kKeyBand), failed, false, 0},
        {"key 0 without FirmVer", KeyPress, reply(0, kKeyBand, "FirmVer"), failed, false, 0},
        {"key fails", KeyPress, {}, QStringLiteral("网络请求错误"), false, 0},
        {"single 0", Single, reply(0, kLiteBand), success, true, 1},
        {"single 5", Single, reply(5, kLiteBand), success, false, 1},
        {"single 10", Single, reply(10, kLiteBand), byOther, false, 0},
        {"single other", Single, reply(7, kLiteBand), failed, false, 0},
        {"single 5 without DeviceId", Single, reply(5, kLiteBand, "DeviceId"), failed, false, 0},
        {"single code no integer holds", Single, reply(1e10, kLiteBand), failed, false, 0},
        {"single 0 as text", Single, reply("0", kLiteBand), success, true, 1},
        {"single fails", Single, {}, QStringLiteral("网络请求错误"), false, 0},
        {"list 0", List, reply(0, kLiteBand), success, true, 1},
        {"list 5", List, reply(5, kLiteBand), success, false, 1},
        {"list 6", List, reply(6, kLiteBand), failed, false, 0},
        {"list 10", List, reply(10, kLiteBand), failed, false, 0},
        {"list 0 without CurrentBattery", List, reply(0, kLiteBand, "CurrentBattery"), failed, false, 0},
        {"list fails", List, {}, QStringLiteral("网络请求错误"), false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshScene();
        // An empty answer stands for a host failure, preloaded as a 503 text reply instead of
        // JSON.
        if (c.answer.isEmpty())
            host.preload("register.do", "appbinddevice", SimReply::text("down", 503));
        else
            host.preloadJson("register.do", "appbinddevice", c.answer);
        if (c.path == KeyPress)
            startBands(band("Q7R", kKeyBand));
        else if (c.path == Single)
            startBands(band("Pacelet-Lite", kLiteBand));
        else
            startBands(band("Pacelet-Lite", kLiteBand), {band("PaceLet-Value", kOtherBand)});
        open(c.path == List ? 2 : 1);
        endSearchWait();
        if (c.path == List) {
            ASSERT_TRUE(page->wbTableView()->isVisible());
            EXPECT_EQ(page->labelSearching()->text(), Localized::text("click_to_bind"));
            // deviceList stores MACs in lower case, so the Lite band's row is found by comparing
            // against kLiteBand.toLower().
            const int row = page->deviceList().first().mac == kLiteBand.toLower() ? 0 : 1;
            tapRow(row);
            EXPECT_EQ(bands->central().willBindDeviceMac(), kLiteBand);
        }
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return requests("register.do", "appbinddevice") == 1; }));
        // The immediate paths connect while they ask; wait for the link so
        // that what the central writes on it is in.
        if (c.path != KeyPress) {
            ASSERT_TRUE(bands->waitFor(NotificationNames::BleConnected));
        }
        // Success is decided by the expected text; "key 5" shows the success text yet leaves no
        // current device and no row.
        const bool success = c.text == Localized::text("bindSuccess");
        if (success) {
            EXPECT_TRUE(closed());
        } else {
            EXPECT_TRUE(hudShows(c.text));
            EXPECT_EQ(root->presentedViewController(), page.data());
        }
        const QString mac = c.path == KeyPress ? kKeyBand : kLiteBand;
        // Both keys must be present exactly when the device became current, which relies on
        // freshScene clearing them between cases.
        EXPECT_EQ(defaults().contains(PreferenceKeys::LastWatch), c.current);
        EXPECT_EQ(defaults().contains(PreferenceKeys::CurrentDeviceInfo), c.current);
        if (c.current) {
            EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), mac);
            // Each band's stored model follows its config: VT9 for the Q7R band and VR2 for the
            // Pacelet-Lite band.
            EXPECT_EQ(defaults().stringForKey(PreferenceKeys::DeviceModel), c.path == KeyPress ? "VT9" : "VR2");
        }
        EXPECT_EQ(storedDevices().size(), c.rows);
    }
}

// The user leaves the page while the host binds the band: the host's answer
// still makes the band current on the phone, so the phone knows the band the
// host has bound to the user.
TEST_F(SearchAndBind, ABindAnsweredAfterThePageWentIsAppliedAllTheSame)
{
    // The responder is kept, so the bind request stays unanswered until the test calls it.
    SimReply::Responder answer;
    host.preload("register.do", "appbinddevice", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    startBands(band("Pacelet-Lite", kLiteBand));
    open(1);
    endSearchWait();
    // The responder is set only once appbinddevice has reached the host, so the page is left
    // mid-bind.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    QTest::mouseClick(page->stopBindButton(), Qt::LeftButton);
    ASSERT_TRUE(closed());
    // Waiting for the QPointer to clear proves the answer below arrives with no page alive.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page.isNull(); }));

    // The late success reply must still store the device, make it current, and send
    // appsetcurrentmac.
    answer(SimReply::json(reply(0, kLiteBand)));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return storedDevices().size() == 1; }));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kLiteBand);
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap().value("Mac").toString(), kLiteBand);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return requests("register.do", "appsetcurrentmac") == 1; }));
}

// Each isbind outcome stops the flow before appbinddevice and leaves the central without a
// connected device. A matching userid, sent as a number or as text, is the user's own device.
// Another id belongs to another user. A nonzero retCode or an HTTP 500 gives an error text.
TEST_F(SearchAndBind, IsBindAnswers)
{
    const struct
    {
        const char *name;
        QJsonObject answer; // empty: the request fails
        const char *text;
    } cases[] = {
        {"own device", {{"retCode", 0}, {"binded", 1}, {"userid", 10001}}, "您已绑定该设备"},
        {"own device, id as text", {{"retCode", 0}, {"binded", 1}, {"userid", "10001"}}, "您已绑定该设备"},
        {"another user's", {{"retCode", 0}, {"binded", 1}, {"userid", 10002}}, "该设备已被其他用户绑定"},
        {"not answered", {{"retCode", 1}}, "绑定错误"},
        {"fails", {}, "网络请求错误"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshScene();
        // An empty answer stands for an HTTP 500 text reply from isbind.
        if (c.answer.isEmpty())
            host.preload("app.do", "isbind", SimReply::text("down", 500));
        else
            host.preloadJson("app.do", "isbind", c.answer);
        startBands(band("Pacelet-Lite", kLiteBand));
        open(1);
        endSearchWait();
        EXPECT_TRUE(hudShows(QString::fromUtf8(c.text)));
        EXPECT_EQ(root->presentedViewController(), page.data());
        EXPECT_EQ(requests("register.do", "appbinddevice"), 0);
        EXPECT_TRUE(bands->central().connectedDevice().isEmpty());
    }
}

TEST_F(SearchAndBind, ABandHeldByAnotherAccountIsRefusedByTheHost)
{
    // A user registered after the demo account meets the demo account's band
    // and a band a third user bound.
    SimAccountEndpoints::seedDemo(host);
    // The newcomer's id is taken after the first demo seed; the band below is bound to newcomer +
    // 1.
    const qint64 newcomer = host.state().accounts.create("13900000001", "pw", "n").userId;
    for (const SimBand::Config &held : {band("Q7R", kKeyBand), band("Pacelet-Lite", kLiteBand)}) {
        SCOPED_TRACE(held.name.toStdString());
        freshScene();
        // Set after freshScene, which resets defaults, so the page binds as the newcomer.
        defaults().setInteger(newcomer, PreferenceKeys::UserId);
        // Seeded again because freshScene resets the host state.
        SimAccountEndpoints::seedDemo(host);
        ASSERT_EQ(host.state().devices.bind(newcomer + 1, kLiteBand), SimDeviceBindings::BindResult::Bound);
        startBands(held);
        open(1);
        endSearchWait();
        EXPECT_TRUE(hudShows(QStringLiteral("该设备已被其他用户绑定")));
        EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
        // The refusal comes from isbind, so appbinddevice is never called.
        EXPECT_EQ(requests("register.do", "appbinddevice"), 0);
    }
}

TEST_F(SearchAndBind, NothingFoundShowsTheEmptyListAndSearchingAgainStartsOver)
{
    startBands(band("Q7R", "F5A1B2C3D4E5")); // not a Pacelet MAC: never listed
    page = new SearchAndBindViewController;
    root->presentViewController(page, false);
    // Waiting for power-on makes sure the scan has started before its window is ended.
    ASSERT_TRUE(bands->waitFor(NotificationNames::BlePoweredOn));
    endSearchWait();
    EXPECT_TRUE(page->wbTableView()->isVisible());
    EXPECT_EQ(page->wbTableView()->numberOfRows(0), 0);
    EXPECT_EQ(page->labelSearching()->text(), Localized::text("click_to_bind"));
    EXPECT_FALSE(page->labelSearchingUp1()->isVisible());
    // With nothing found, the search's HUD is gone and the empty list is shown.
    EXPECT_EQ(hud(), QString());

    // Searching again restores the search headline and sub-label, hides the list and brings back
    // the wait HUD.
    QTest::mouseClick(page->researchButton(), Qt::LeftButton);
    EXPECT_EQ(page->labelSearching()->text(), Localized::text("searchingDevice"));
    EXPECT_TRUE(page->labelSearchingUp1()->isVisible());
    EXPECT_FALSE(page->wbTableView()->isVisible());
    EXPECT_EQ(hud(), Localized::text("pleaseWait"));

    QTest::mouseClick(page->stopBindButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
}

// The page opens while a firmware ring is up: its "please wait" stands
// beside the ring, and goes (the ring staying) when the search has ended, so
// no stale sign comes back once the ring has gone.
TEST_F(SearchAndBind, DuringAFirmwareRingThePagesSignStandsBesideItAndGoesWithTheSearch)
{
    startBands(band("Q7R", "F5A1B2C3D4E5")); // not a Pacelet MAC: never listed
    page = new SearchAndBindViewController;
    root->presentViewController(page, false);
    // The firmware ring is shown after the page is presented, so the page's sign must join an
    // existing ring rather than replace it.
    ProgressHUD::showProgress(0.3f, QStringLiteral("更新固件中 30.0%"));
    ASSERT_TRUE(bands->waitFor(NotificationNames::BlePoweredOn));
    ProgressHUD *ring = ProgressHUD::current();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->mode(), ProgressHUD::Progress);
    EXPECT_EQ(ring->signStatus(), Localized::text("pleaseWait"));

    endSearchWait();
    EXPECT_EQ(page->labelSearching()->text(), Localized::text("click_to_bind"));
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Progress) << "the ring stays";
    // Only the page's sign is cleared; the ring keeps its progress mode.
    EXPECT_TRUE(ProgressHUD::current()->signStatus().isEmpty()) << "the page's sign went with its search";
    // Dismissing the ring afterwards must leave no HUD at all.
    ProgressHUD::dismissProgress();
    EXPECT_TRUE(TestEnvironment::waitUntil([] { return ProgressHUD::current() == nullptr; }));
}

// Dismissing the page must stop its bind timer, or the timeout text would appear after the page is
// gone.
TEST_F(SearchAndBind, ThePageGoneTakesItsTimersAlong)
{
    startBands(band("Q7R", kKeyBand, 5));
    open(1);
    endSearchWait();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page && page->isBindTimerRunning(); }));
    page->dismissViewController(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page.isNull(); }));
    // A full bind timeout after deletion still shows no timeout text.
    time.advance(SearchAndBindViewController::kBindTimeoutMs);
    EXPECT_NE(hud(), QStringLiteral("操作超时"));
}

// Home's sync runs on the link when the page opens: the page waits its turn
// under its HUD (no refusal, no list), the sync goes on; once it is over the
// search runs and binds the only band.
TEST_F(SearchAndBind, WhileAnotherOwnersSyncRunsThePageWaitsForItsEndThenSearches)
{
    startBands(band("Q7R", kKeyBand, 1));
    QObject homeSync;
    ASSERT_EQ(bands->central().takeLink(ConnectReasonSync, &homeSync, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    page = new SearchAndBindViewController;
    root->presentViewController(page, false);
    // Lets the page's start-up run so its wait HUD is up before it is checked.
    TestEnvironment::processEvents();
    EXPECT_EQ(hud(), Localized::text("pleaseWait"));
    endSearchWait();
    EXPECT_EQ(hud(), Localized::text("pleaseWait")) << "waiting, not refused";
    EXPECT_FALSE(page->wbTableView()->isVisible()) << "no search has run yet";
    // The sync keeps its owner and task; the page does not take the link or call isbind.
    EXPECT_EQ(bands->central().connectReasonOwner(), &homeSync);
    EXPECT_EQ(bands->central().busyTask(), BleCentral::Task::Sync);
    EXPECT_EQ(requests("app.do", "isbind"), 0);

    // Finishing the sync frees the link, and only then does the page start its search.
    bands->central().setSyncFinished(true);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->deviceList().size() == 1; }));
    // A second search wait is needed because the search window began only after the sync ended.
    endSearchWait();
    ASSERT_TRUE(closed());
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kKeyBand);
}
