/*
 * Drives the forgotten-password flow against the simulated account host. SetUp logs in past the
 * welcome page and fills the login fields. The helpers then go from the login page's forget button
 * to the phone step and on to the code step, where submit fills the code and the new password
 * twice and waits for a named toast. The host's account clock reads hostNowMs, so raising that
 * field ages a pending code at once. ManualTime holds back the timed return to the login page
 * until a test advances it.
 */
#include "account/pages/RegisterViewController.h"
#include "account/pages/WBLoginView.h"
#include "account/pages/WBLoginViewController.h"
#include "account/pages/WBRegisterViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "tests/account/pages/AccountPagesFixture.h"

namespace {

// The endpoint whose applogin requests tapLogin counts to tell when a login attempt has reached
// the host.
const QString kRegister = QStringLiteral("register.do");
const QString kDemoPhone = QStringLiteral("13800000000");
// The new password mixes non-ASCII text, a space and a symbol, so the final login passes only if
// it reaches the host unchanged through both the reset and the login form.
const QString kNewPassword = QStringLiteral("新密码 #2");

class PasswordResetTest : public AccountPagesFixture
{
protected:
    void SetUp() override
    {
        AccountPagesFixture::SetUp();
        SimAccountEndpoints::seedDemo(host);
        // The lambda captures this, so any later change to hostNowMs is what the host's account
        // state reads as the current time, including for code expiry.
        host.state().accounts.setClock([this] { return hostNowMs; });
        tap(welcome->loginButton());
        login = waitForTop<WBLoginViewController>();
        ASSERT_NE(login, nullptr);
        // The login fields are filled before any reset so the first test can check that they
        // survive the round trip; "123456" is the password that must fail after the reset.
        type(login->wbLoginView()->phoneNumberTF(), kDemoPhone);
        type(login->wbLoginView()->passWordTF(), QStringLiteral("123456"));
    }

    // From the login page to the phone step of the reset, and a code
    // requested there for `phone`.
    WBRegisterViewController *requestCode(const QString &phone)
    {
        tap(login->forgetButton());
        auto *phoneStep = waitForTop<WBRegisterViewController>();
        // If the phone step never comes to the top, nothing is typed and null is returned, so
        // callers ASSERT on the result.
        if (phoneStep) {
            type(phoneStep->phoneTF(), phone);
            tap(phoneStep->codeButton());
        }
        return phoneStep;
    }

    RegisterViewController *openCodeStep(const QString &phone)
    {
        // Null is passed on when there is no phone step; otherwise it waits for the code step to
        // come on top.
        return requestCode(phone) ? waitForTop<RegisterViewController>() : nullptr;
    }

    void submit(RegisterViewController *step, const QString &code, const QString &toast)
    {
        // The fields are emptied first so a second submit on the same step does not keep the first
        // attempt's text.
        for (TextField *field : {step->inputCodeTF(), step->inputPassWordTF(), step->affirmPassWordTF()})
            field->clear();
        type(step->inputCodeTF(), code);
        type(step->inputPassWordTF(), kNewPassword);
        type(step->affirmPassWordTF(), kNewPassword);
        // Toasts are cleared before the tap so waitForToast can only match a toast raised by this
        // submit.
        clearToasts();
        tap(step->registerButton());
        EXPECT_TRUE(waitForToast(toast)) << toast.toStdString();
    }

    void tapLogin()
    {
        clearToasts();
        // The applogin count is taken before the tap, so the wait ends on this tap's own request
        // rather than an earlier one.
        const qsizetype before = host.requestsTo(kRegister, QStringLiteral("applogin")).size();
        tap(login->loginButton());
        EXPECT_TRUE(TestEnvironment::waitUntil(
            [&] { return host.requestsTo(kRegister, QStringLiteral("applogin")).size() > before; }));
    }

    // The host clock's starting value; tests add to it to move only the host's time.
    qint64 hostNowMs = 1700000000000;
    WBLoginViewController *login = nullptr;
};

TEST_F(PasswordResetTest, AResetLeadsBackToTheLoginPageWhereOnlyTheNewPasswordWorks)
{
    // Created before the step opens, so the pause before the return to login moves only when the
    // test advances it.
    ManualTime time;
    RegisterViewController *step = openCodeStep(kDemoPhone);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(toasts().contains(QStringLiteral("验证码已发送")));
    EXPECT_EQ(step->style(), QStringLiteral("forgetPswd"));
    EXPECT_EQ(step->phoneNumberString(), kDemoPhone);
    EXPECT_EQ(step->title(), QStringLiteral("修改密码"));
    EXPECT_EQ(step->registerButton()->text(), QStringLiteral("修改密码"));
    const QString code = host.state().accounts.pendingCode(kDemoPhone).value_or(QString());

    // A wrong code comes first: the step stays on top and the same step then takes the right code.
    submit(step, wrongCode(code), QStringLiteral("验证码不正确"));
    submit(step, code, QStringLiteral("修改密码成功"));
    // One millisecond short of kBackToLoginMs the code step is still on top; the last millisecond
    // brings the pop back to login.
    time.advance(RegisterViewController::kBackToLoginMs - 1);
    EXPECT_EQ(nav->topViewController(), step) << "the toast is read first";
    time.advance(1);
    ASSERT_EQ(waitForTop<WBLoginViewController>(), login);
    // Both reset pages are gone: only welcome and login remain in the stack.
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController *>{welcome, login}));
    EXPECT_EQ(login->wbLoginView()->phoneNumberTF()->text(), kDemoPhone) << "what was typed stays";
    EXPECT_EQ(login->wbLoginView()->passWordTF()->text(), QStringLiteral("123456"));

    // The old password is still in the field, so this attempt must be refused; then the new one
    // opens the shell and stores the demo watch as the last watch.
    tapLogin();
    EXPECT_TRUE(waitForToast(QStringLiteral("账号或密码错误")));
    login->wbLoginView()->passWordTF()->clear();
    type(login->wbLoginView()->passWordTF(), kNewPassword);
    tapLogin();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return presentedShell() != nullptr; }));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), QStringLiteral("F4A1B2C3D4E5"));
}

TEST_F(PasswordResetTest, RefusedCodesAndExpiredOnesAreTold)
{
    // 13000000000 is not a seeded account, so the code request fails and the phone step stays on
    // top.
    WBRegisterViewController *phoneStep = requestCode(QStringLiteral("13000000000"));
    ASSERT_NE(phoneStep, nullptr);
    EXPECT_TRUE(waitForToast(QStringLiteral("验证码发送失败"))) << "an unknown number gets no code";
    EXPECT_EQ(nav->topViewController(), phoneStep);
    nav->popToViewController(login, false);

    RegisterViewController *step = openCodeStep(kDemoPhone);
    ASSERT_NE(step, nullptr);
    const QString code = host.state().accounts.pendingCode(kDemoPhone).value_or(QString());
    // Moving the host clock by a full kCodeLifetimeMs makes the pending code expired, which has
    // its own toast, different from the one for a wrong code.
    hostNowMs += SimAccounts::kCodeLifetimeMs;
    submit(step, code, QStringLiteral("验证码错误"));

    // With the fields still filled from the last submit, a 503 for appchangepass shows as a HUD
    // status rather than a toast, and the step stays.
    host.preload(kRegister, QStringLiteral("appchangepass"), SimReply::text("down", 503));
    clearToasts();
    tap(step->registerButton());
    EXPECT_TRUE(TestEnvironment::waitUntil([] {
        return ProgressHUD::current() && ProgressHUD::current()->status() == QStringLiteral("网络请求错误");
    }));
    EXPECT_EQ(nav->topViewController(), step);
}

TEST_F(PasswordResetTest, APageThatLeavesDuringThePauseTakesItsWayBackWithIt)
{
    ManualTime time;
    RegisterViewController *step = openCodeStep(kDemoPhone);
    ASSERT_NE(step, nullptr);
    submit(step, host.state().accounts.pendingCode(kDemoPhone).value_or(QString()), QStringLiteral("修改密码成功"));
    // The code step is popped during the pause, before any time passes.
    nav->popViewControllerAnimated(false);
    auto *phoneStep = top<WBRegisterViewController>();
    ASSERT_NE(phoneStep, nullptr);
    TestEnvironment::processEvents();
    // The whole delay passes after the page has left; its pending return to login must not pop the
    // phone step that is now on top.
    time.advance(RegisterViewController::kBackToLoginMs);
    EXPECT_EQ(nav->topViewController(), phoneStep) << "nothing pops once the page is gone";
}

} // namespace
