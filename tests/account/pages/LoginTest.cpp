/*
 * Drives the login page from the welcome screen against the simulated host: the empty-field
 * checks, how each kind of applogin reply is stored, shown and followed by client-id submissions,
 * storing before the logged-in shell is built, the pick of the current device, the demo account, a
 * double tap and the forgotten-password link. The fixture shares a CountingPushClient as the push
 * client, then opens the login page. logIn and logInWithReply type both fields, tap login and wait
 * until the reply's handling ends, which every test needs before it reads UserDefaults, toasts or
 * the HUD.
 */
#include "account/pages/WBLoginView.h"
#include "account/pages/WBLoginViewController.h"
#include "account/pages/WBRegisterViewController.h"
#include "app/PreferenceKeys.h"
#include "store/WatchDataManager.h"
#include "platform/core/Clock.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "tests/account/pages/AccountPagesFixture.h"

#include <QJsonArray>

namespace {

// Counts how often the page asks the push client for its id: each ask is a
// submission about to go out.
class CountingPushClient : public RecordingPushClient
{
public:
    // asked is mutable because the override is const; each call counts one submission about to go
    // out.
    QString clientId() const override
    {
        ++asked;
        return QStringLiteral("client");
    }
    mutable int asked = 0;
};

// Service path and method names as the host records them.
const QString kRegister = QStringLiteral("register.do");
const QString kLogin = QStringLiteral("applogin");
const QString kPush = QStringLiteral("push.do");
const QString kSubmit = QStringLiteral("submitclientid");

// One device entry as the login reply lists it; only the MAC and id vary between calls.
QJsonObject device(const QString &mac, const QString &id)
{
    return {{"DeviceId", id}, {"Mac", mac}, {"DeviceGroup", "1"}, {"FirmVer", "12"}, {"CurrentBattery", 80},
            {"DeviceModel", "VT9"}};
}

// A full profile as a login reply with the given ErrCode; with 0 it is a successful login of user
// 10001 with no devices and an empty current MAC.
QJsonObject profileReply(qint64 errCode)
{
    return {{"ErrCode", errCode}, {"UserId", 10001},   {"Nickname", QStringLiteral("跑者")},
            {"Height", 172},      {"Weight", 64},      {"Sex", 2},
            {"PhoneNumber", "13800000000"}, {"city", QStringLiteral("杭州")}, {"province", QStringLiteral("浙江")},
            {"headImgUrl", "http://x/h.jpg"}, {"healthPoints", 12.5}, {"level", 3},
            {"totalSteps", 123456}, {"nextleveldistance", 800}, {"admin", "1"},
            {"signText", QStringLiteral("走")}, {"Hobby", QStringLiteral("跑步")},
            {"data", QJsonArray()}, {"currentMac", ""}};
}

// A successful reply with one field replaced or added.
QJsonObject withField(const QString &key, const QJsonValue &value)
{
    QJsonObject reply = profileReply(0);
    reply.insert(key, value);
    return reply;
}

class LoginTest : public AccountPagesFixture
{
protected:
    void SetUp() override
    {
        AccountPagesFixture::SetUp();
        // The counting client is shared before the login page opens, so every ask during a login
        // is counted.
        auto client = std::make_unique<CountingPushClient>();
        push = client.get();
        PushClient::setShared(std::move(client));
        tap(welcome->loginButton());
        page = waitForTop<WBLoginViewController>();
        ASSERT_NE(page, nullptr);
    }

    TextField *phone() const { return page->wbLoginView()->phoneNumberTF(); }
    TextField *password() const { return page->wbLoginView()->passWordTF(); }

    // Types both fields, taps login and waits until the reply was handled.
    void logIn(const QString &phoneNumber, const QString &secret)
    {
        phone()->clear();
        password()->clear();
        type(phone(), phoneNumber);
        type(password(), secret);
        // Counting requests before the tap lets the wait tell this login's request from earlier
        // ones.
        const qsizetype before = host.requestsTo(kRegister, kLogin).size();
        tap(page->loginButton());
        const QString loading = QStringLiteral("加载中…");
        // The loading HUD is up as soon as login is tapped.
        EXPECT_EQ(ProgressHUD::current() ? ProgressHUD::current()->status() : QString(), loading);
        // Until the login's own HUD is gone (the shell may show the device
        // search's HUD for a user without a device).
        EXPECT_TRUE(TestEnvironment::waitUntil([&] {
            const ProgressHUD *hud = ProgressHUD::current();
            return host.requestsTo(kRegister, kLogin).size() > before
                && (!hud || hud->isDismissing() || hud->mode() != ProgressHUD::Activity || hud->status() != loading);
        }));
    }

    void logInWithReply(const SimReply &reply)
    {
        host.preload(kRegister, kLogin, reply);
        logIn(QStringLiteral("13800000000"), QStringLiteral("secret"));
    }

    // True only for a live error HUD with the login error text; a HUD fading out does not count.
    bool errorHudShown() const
    {
        const ProgressHUD *hud = ProgressHUD::current();
        return hud && !hud->isDismissing() && hud->mode() == ProgressHUD::Error
            && hud->status() == QStringLiteral("登录错误");
    }

    CountingPushClient *push = nullptr;
    WBLoginViewController *page = nullptr;
};

TEST_F(LoginTest, EmptyFieldsAreToldInOrderAndSendNothing)
{
    // The phone is asked for first, then the password; neither tap sends a request or shows a HUD.
    tap(page->loginButton());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入手机号")});
    type(phone(), QStringLiteral("13800000000"));
    tap(page->loginButton());
    EXPECT_EQ(toasts().last(), QStringLiteral("请输入密码"));
    EXPECT_EQ(toasts().size(), 2);
    EXPECT_TRUE(host.requests().isEmpty());
    EXPECT_EQ(ProgressHUD::current(), nullptr);
}

TEST_F(LoginTest, EachReplyStoresShowsAndSubmitsWhatItShould)
{
    // Replies that are complete except for a missing UserId or ErrCode.
    QJsonObject noUserId = profileReply(0);
    noUserId.remove("UserId");
    QJsonObject noKey = profileReply(0);
    noKey.remove("ErrCode");
    // ErrCode 0 logs in; 2 and 3 show the credentials toast; 7 fails silently even with a full
    // profile; a missing key, HTTP 500, a body that is not JSON, no answer, or a UserId of abc or
    // -1 shows the error HUD.
    const struct
    {
        const char *name;
        SimReply reply;
        bool loggedIn;
        const char *toast;
        bool errorHud;
    } cases[] = {
        {"ErrCode 0", SimReply::json(profileReply(0)), true, nullptr, false},
        {"ErrCode 2", SimReply::json({{"ErrCode", 2}}), false, "账号或密码错误", false},
        {"ErrCode 3", SimReply::json({{"ErrCode", 3}}), false, "账号或密码错误", false},
        {"ErrCode 7 with a profile", SimReply::json(profileReply(7)), false, nullptr, false},
        {"no ErrCode", SimReply::json(noKey), false, nullptr, true},
        {"no UserId", SimReply::json(noUserId), false, nullptr, true},
        {"HTTP 500", SimReply::text("{}", 500), false, nullptr, true},
        {"not JSON", SimReply::text("<html>busy</html>"), false, nullptr, true},
        {"no answer", SimReply::hanging(), false, nullptr, true},
        {"UserId abc", SimReply::json(withField("UserId", "abc")), false, nullptr, true},
        {"UserId -1", SimReply::json(withField("UserId", -1)), false, nullptr, true},
        // A current MAC that is no MAC logs in without a current device.
        {"currentMac ../../x", SimReply::json(withField("currentMac", "../../x")), true, nullptr, false},
    };
    // Short timeouts let the hanging reply fail within the test.
    shortenTimeouts(300);
    // Every successful login finds its submitclientid answer ready.
    host.preloadJson(kPush, kSubmit, {{"RetCode", 0}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty preferences so contains reflects only its own login.
        defaults().removePersistentDomain();
        clearToasts();
        push->asked = 0;
        const int shellsBefore = shellsMade;
        logInWithReply(c.reply);

        EXPECT_EQ(defaults().contains(PreferenceKeys::UserId), c.loggedIn);
        EXPECT_EQ(defaults().contains(PreferenceKeys::Nickname), c.loggedIn) << "nothing stored on failure";
        EXPECT_EQ(defaults().contains(PreferenceKeys::LoginTime), c.loggedIn);
        // One shell per successful login, none otherwise.
        EXPECT_EQ(shellsMade - shellsBefore, c.loggedIn ? 1 : 0);
        // A mark waits for one still up from the case before, so the error
        // mark may come a little after the reply.
        if (c.errorHud) {
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return errorHudShown(); }));
        } else {
            EXPECT_FALSE(errorHudShown());
        }
        if (c.toast) {
            EXPECT_TRUE(waitForToast(QString::fromUtf8(c.toast)));
        }
        // The client id goes out only for a stored user: from the login and
        // from the Home tab's first appearance, which the login's reply has
        // not yet marked submitted.
        EXPECT_EQ(push->asked, c.loggedIn ? 2 : 0);
        if (c.loggedIn) {
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return defaults().contains(PreferenceKeys::ClinetSubmited); }));
            // The latest submission carries user 10001 from the reply and the counting client's
            // id.
            const SimRequest submission = host.requestsTo(kPush, kSubmit).last();
            EXPECT_EQ(submission.rawQuery, "method=submitclientid&qzuserid=10001&platform=ios&clientid=client");
            // The submitted flag is stored as the integer 1.
            EXPECT_EQ(defaults().objectForKey(PreferenceKeys::ClinetSubmited), QVariant::fromValue<qint64>(1));
            dismissShell();
        }
        clearToasts();
    }
    // Two submissions for each login that took.
    const qsizetype logins = std::count_if(std::begin(cases), std::end(cases), [](const auto &c) { return c.loggedIn; });
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo(kPush, kSubmit).size() == 2 * logins; }))
        << host.requestsTo(kPush, kSubmit).size();
}

TEST_F(LoginTest, TheProfileKeepsItsKindsAndEverythingIsStoredBeforeTheShellComesUp)
{
    // With the clock fixed at ...987 ms the stored login time drops the 987 ms, giving
    // 1700000000000.
    Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000987));
    QVariantMap atPresentation;
    // Replacing the shell route captures the preferences at the moment the shell is built, showing
    // each key was written before it.
    PageRoutes::shared().add(PageRouteNames::LoggedInShell, [&](const PageRoutes::Arguments &) {
        atPresentation = defaults().dictionaryRepresentation();
        return new WBTabBarController;
    });
    host.preloadJson(kPush, kSubmit, {{"RetCode", 0}});
    logInWithReply(SimReply::json(profileReply(0)));

    EXPECT_EQ(atPresentation.value(PreferenceKeys::UserId), QVariant::fromValue<qint64>(10001));
    EXPECT_EQ(atPresentation.value(PreferenceKeys::LoginTime), QVariant::fromValue<qint64>(1700000000000))
        << "whole seconds in milliseconds";
    EXPECT_EQ(atPresentation.value(PreferenceKeys::Nickname), QStringLiteral("跑者"));
    EXPECT_EQ(atPresentation.value(PreferenceKeys::HealthPoints), QVariant(12.5));
    EXPECT_EQ(atPresentation.value(PreferenceKeys::Sex), QVariant::fromValue<qint64>(2));
    EXPECT_EQ(atPresentation.value(PreferenceKeys::Admin), QVariant::fromValue<qint64>(1)) << "admin as an integer";
    EXPECT_EQ(atPresentation.value(PreferenceKeys::Hobby), QStringLiteral("跑步"));
    ASSERT_NE(presentedShell(), nullptr);
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController *>{welcome, page})) << "the login page stays under the shell";
}

TEST_F(LoginTest, MissingAndNullFieldsLeaveNoKeyAndAdminDefaultsToZero)
{
    // A stale signature must be gone after a reply that lacks signText.
    defaults().setObject(QStringLiteral("old"), PreferenceKeys::SignText);
    QJsonObject reply = profileReply(0);
    reply.remove("admin");
    reply.remove("signText");
    reply.insert("Nickname", QJsonValue::Null);
    logInWithReply(SimReply::json(reply));
    ASSERT_TRUE(defaults().contains(PreferenceKeys::UserId));
    // A missing admin is stored as 0.
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Admin), QVariant::fromValue<qint64>(0));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::SignText));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::Nickname)) << "a JSON null removes the key";
}

TEST_F(LoginTest, TheLaterDeviceWithTheCurrentMacBecomesCurrent)
{
    const QString mac = QStringLiteral("F4A1B2C3D4E5");
    const QString other = QStringLiteral("AABBCCDDEEFF");
    // With two devices on the current MAC the later one, d2, becomes current; a device on another
    // MAC is stored as a row but none becomes current.
    const struct
    {
        const char *name;
        QJsonArray devices;
        QString currentDeviceId; // empty: no current device
        int rows;
    } cases[] = {
        {"none", {}, QString(), 0},
        {"one", {device(mac, "d1")}, QStringLiteral("d1"), 1},
        {"two with the MAC", {device(mac, "d1"), device(mac, "d2")}, QStringLiteral("d2"), 1},
        {"no match", {device(other, "d3")}, QString(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removePersistentDomain();
        // Clears the device store too, so the row count sees only this case's devices.
        WatchDataManager::sharedInstanse().deleteAllData();
        QJsonObject reply = profileReply(0);
        reply.insert("data", c.devices);
        reply.insert("currentMac", mac);
        logInWithReply(SimReply::json(reply));

        EXPECT_EQ(WatchDataManager::sharedInstanse().qureDeviceData().size(), c.rows);
        if (c.currentDeviceId.isEmpty()) {
            EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
            EXPECT_FALSE(defaults().contains(PreferenceKeys::CurrentDeviceInfo));
        } else {
            EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), mac);
            const QVariantMap current = defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap();
            EXPECT_EQ(current.value("DeviceId").toString(), c.currentDeviceId);
            // The battery is kept as a 64-bit integer inside the stored device map.
            EXPECT_EQ(current.value("CurrentBattery"), QVariant::fromValue<qint64>(80));
        }
        dismissShell();
    }
}

TEST_F(LoginTest, TheDemoAccountLogsInThroughTheHostWithItsBand)
{
    // Seeds the host with the demo account and its band.
    SimAccountEndpoints::seedDemo(host);
    // A wrong password and then a different phone number both get the same toast, and nothing is
    // stored.
    logIn(QStringLiteral("13800000000"), QStringLiteral("12345"));
    EXPECT_TRUE(waitForToast(QStringLiteral("账号或密码错误")));
    logIn(QStringLiteral("13800000001"), QStringLiteral("123456"));
    EXPECT_EQ(toasts().count(QStringLiteral("账号或密码错误")), 2);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));

    logIn(QStringLiteral("13800000000"), QStringLiteral("123456"));
    ASSERT_NE(presentedShell(), nullptr);
    const SimRequest login = host.requestsTo(kRegister, kLogin).last();
    EXPECT_EQ(login.verb, "POST");
    // The credentials travel only in the form body; the query string is empty.
    EXPECT_TRUE(login.rawQuery.isEmpty()) << "the password travels in the body only";
    EXPECT_EQ(login.formItems(), (SimRequest::Pairs{{"method", "applogin"}, {"phoneNumber", "13800000000"},
                                                    {"password", "123456"}}));
    // The seeded band becomes the last watch and the one stored device.
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), QStringLiteral("F4A1B2C3D4E5"));
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureDeviceData().size(), 1);
    const qint64 userId = defaults().integerForKey(PreferenceKeys::UserId);
    // The host's push state maps the user to the counting client's id.
    EXPECT_TRUE(TestEnvironment::waitUntil(
        [&] { return host.state().push.clientIds.value(userId) == QStringLiteral("client"); }));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return defaults().contains(PreferenceKeys::ClinetSubmited); }));
}

TEST_F(LoginTest, ASecondTapWhileTheLoginRunsSendsNothing)
{
    SimReply::Responder answer;
    // Holds the login reply until answer is called, so the second tap lands while the login runs.
    host.preload(kRegister, kLogin, SimReply::later([&](SimReply::Responder responder) { answer = std::move(responder); }));
    host.preloadJson(kPush, kSubmit, {{"RetCode", 0}});
    type(phone(), QStringLiteral("13800000000"));
    type(password(), QStringLiteral("secret"));
    tap(page->loginButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    tap(page->loginButton());
    // The second tap shows no toast either.
    EXPECT_TRUE(toasts().isEmpty());
    answer(SimReply::json(profileReply(0)));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return presentedShell() != nullptr; }));
    // The client ids go out after the login's reply: a second login sent
    // at the second tap would have reached the host before them.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo(kPush, kSubmit).size() == 2; }));
    // One login request and one shell despite two taps.
    EXPECT_EQ(host.requestsTo(kRegister, kLogin).size(), 1);
    EXPECT_EQ(shellsMade, 1);
}

TEST_F(LoginTest, TheForgottenPasswordLinkOpensTheResetFlow)
{
    // The reset flow reuses the register page in its forgetPswd style.
    tap(page->forgetButton());
    auto *phoneStep = waitForTop<WBRegisterViewController>();
    ASSERT_NE(phoneStep, nullptr);
    EXPECT_EQ(phoneStep->style(), QStringLiteral("forgetPswd"));
    EXPECT_EQ(phoneStep->title(), QStringLiteral("修改密码"));
}

} // namespace
