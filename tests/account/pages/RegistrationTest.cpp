/*
 * Walks the two-step phone registration through the simulated host. The phone step requests a
 * code, the code step takes that code and two passwords, and a confirmed registration presents the
 * app shell and fills the user defaults. Helpers reach each step with real taps and typing, read
 * the pending code from the host's account state, and compare the host's request log before and
 * after a tap to tell that a request went out. The tests cover the page's check order, outcomes of
 * code requests, which reply fields get stored, per-field length rules, and keeping the password
 * and code out of the log files and the preferences file.
 */
#include "account/RegistrationFlow.h"
#include "account/pages/RegisterViewController.h"
#include "account/pages/WBLoginView.h"
#include "account/pages/WBLoginViewController.h"
#include "account/pages/WBRegisterViewController.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Sandbox.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "tests/account/pages/AccountPagesFixture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace {

const QString kRegister = QStringLiteral("register.do");
const QString kPhone = QStringLiteral("13977770000");
// Every character here means something in a URL query.
const QString kOddPassword = QStringLiteral("&=+%# 中");

class RegistrationTest : public AccountPagesFixture
{
protected:
    // Starts from the fixture's welcome page. waitForTop returns the phone step, or null if it
    // never comes up, and callers assert on that.
    WBRegisterViewController *openPhoneStep()
    {
        tap(welcome->registerButton());
        return waitForTop<WBRegisterViewController>();
    }

    // The phone step asks for a code; the code step comes up.
    RegisterViewController *requestCode(WBRegisterViewController *phoneStep, const QString &phone)
    {
        // The field is cleared first so that a number left from an earlier call is replaced rather
        // than extended.
        phoneStep->phoneTF()->clear();
        type(phoneStep->phoneTF(), phone);
        tap(phoneStep->codeButton());
        return waitForTop<RegisterViewController>();
    }

    // Reads the code the simulated host issued for this phone. It is empty when none is pending,
    // so the missing code shows up in the caller's checks rather than here.
    QString codeFor(const QString &phone) { return host.state().accounts.pendingCode(phone).value_or(QString()); }

    static void fill(RegisterViewController *step, const QString &code, const QString &password, const QString &again)
    {
        // All three fields are cleared first so fill can be called again on the same step with a
        // new combination, as the first test does several times.
        for (TextField *field : {step->inputCodeTF(), step->inputPassWordTF(), step->affirmPassWordTF()})
            field->clear();
        type(step->inputCodeTF(), code);
        type(step->inputPassWordTF(), password);
        type(step->affirmPassWordTF(), again);
    }

    // Taps the confirm button and waits for the request's reply.
    void confirm(RegisterViewController *step, const QString &method, const QString &expectedToast)
    {
        // The count taken before the tap is the baseline. The wait succeeds only when a new
        // request with this method appears, not because earlier attempts are already logged.
        const qsizetype before = host.requestsTo(kRegister, method).size();
        tap(step->registerButton());
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo(kRegister, method).size() > before; }));
        EXPECT_TRUE(waitForToast(expectedToast)) << expectedToast.toStdString();
    }

    // Joins the contents of every userid*.txt file in the sandbox library folder and skips files
    // that will not open. With no such file the result is empty, so a check that a line is present
    // fails rather than erroring.
    QByteArray logFiles() const
    {
        QByteArray all;
        const QDir library(Sandbox::library());
        for (const QString &name : library.entryList({QStringLiteral("userid*.txt")}, QDir::Files)) {
            QFile file(library.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }
};

TEST_F(RegistrationTest, ANewcomerRegistersThroughTheHostAndLogsInWithAnOddPassword)
{
    WBRegisterViewController *phoneStep = openPhoneStep();
    ASSERT_NE(phoneStep, nullptr);
    RegisterViewController *step = requestCode(phoneStep, kPhone);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->phoneNumberString(), kPhone);
    EXPECT_TRUE(step->style().isEmpty());
    EXPECT_EQ(step->title(), QStringLiteral("注册"));
    EXPECT_EQ(step->registerButton()->text(), QStringLiteral("注 册"));
    EXPECT_TRUE(toasts().isEmpty()) << "a registration code comes without a toast";
    const QString code = codeFor(kPhone);
    // ASSERT stops the test when the host issued no code, since every later step types it.
    ASSERT_EQ(code.size(), 6);

    // Checks on the page, in order; only the first failing one is told.
    tap(step->registerButton());
    // With every field empty, only the code prompt is toasted. The checks that come after it are
    // not reached.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入你的验证码")});
    fill(step, code, kOddPassword, QStringLiteral("other"));
    tap(step->registerButton());
    EXPECT_EQ(toasts().last(), QStringLiteral("两次输入的密码不一样"));
    // Neither refused tap sent anything: the host has no appphonenew request yet.
    EXPECT_TRUE(host.requestsTo(kRegister, QStringLiteral("appphonenew")).isEmpty());

    fill(step, wrongCode(code), kOddPassword, kOddPassword);
    // A wrong code does reach the host, which answers with the code-error toast, and no shell is
    // made.
    confirm(step, QStringLiteral("appphonenew"), QStringLiteral("验证码错误"));
    EXPECT_EQ(shellsMade, 0);

    // A failed request is shown and logged, and the code stays usable.
    fill(step, code, kOddPassword, kOddPassword);
    // The next appphonenew reply is forced to be a 503, which shows as the network-error HUD.
    // clearPreloads then removes it so the retry below gets the host's own answer.
    host.preload(kRegister, QStringLiteral("appphonenew"), SimReply::text("busy", 503));
    tap(step->registerButton());
    EXPECT_TRUE(TestEnvironment::waitUntil([] {
        return ProgressHUD::current() && ProgressHUD::current()->status() == QStringLiteral("网络请求错误");
    }));
    host.clearPreloads();

    // The retry reuses the same code and succeeds.
    confirm(step, QStringLiteral("appphonenew"), QStringLiteral("注册成功"));
    const SimRequest sent = host.requestsTo(kRegister, QStringLiteral("appphonenew")).last();
    // The query is compared after decoding, so each reserved character in kOddPassword must
    // survive the escaping unchanged. The default nickname must be sent along with it.
    EXPECT_EQ(sent.query, (SimRequest::Pairs{{"method", "appphonenew"}, {"phoneNumber", kPhone},
                                             {"password1", kOddPassword}, {"password2", kOddPassword},
                                             {"nickname", QStringLiteral("迅鹿用户")}, {"phoneCode", code}}));
    ASSERT_NE(presentedShell(), nullptr);
    // Three controllers remain under the shell: both steps and the page they were pushed from.
    EXPECT_EQ(nav->viewControllers().size(), 3) << "both steps stay under the shell";

    // UserId and Height are compared as qint64 QVariants, so the stored type is checked as well as
    // the number.
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::UserId), QVariant::fromValue<qint64>(SimAccounts::kFirstUserId));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Nickname), QStringLiteral("迅鹿用户"));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::PhoneNumber), kPhone);
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Height), QVariant::fromValue<qint64>(170));
    // The Home tab writes its own refresh time and sends the client id once
    // it is on screen; registration stores neither.
    for (const QString &key : {PreferenceKeys::LoginTime, PreferenceKeys::Admin, PreferenceKeys::SignText,
                               PreferenceKeys::Hobby, PreferenceKeys::LastWatch, PreferenceKeys::CurrentDeviceInfo})
        EXPECT_FALSE(storedAtShell.contains(key)) << key.toStdString();

    // The new account logs in with the password exactly as typed.
    dismissShell();
    // Wiping the defaults means the UserId checked below can only come from this login.
    defaults().removePersistentDomain();
    auto *login = new WBLoginViewController;
    nav->pushViewController(login, false);
    type(login->wbLoginView()->phoneNumberTF(), kPhone);
    type(login->wbLoginView()->passWordTF(), kOddPassword);
    tap(login->loginButton());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return presentedShell() != nullptr; }));
    // The login must store the same first user id that the host assigned at registration.
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::UserId), SimAccounts::kFirstUserId);

    const QByteArray log = logFiles();
    // The 503 from the failed attempt must appear in the log, while the password and code bytes
    // must appear in neither the logs nor the preferences file.
    EXPECT_TRUE(log.contains("appphonenew failed: HTTP status 503")) << log.toStdString();
    EXPECT_FALSE(log.contains(kOddPassword.toUtf8()));
    EXPECT_FALSE(log.contains(code.toUtf8()));
    // Saves are coalesced; what matters is what reaches the file.
    defaults().synchronize();
    QFile preferences(defaults().filePath());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QByteArray stored = preferences.readAll();
    EXPECT_FALSE(stored.contains(kOddPassword.toUtf8()));
    EXPECT_FALSE(stored.contains(code.toUtf8()));
}

TEST_F(RegistrationTest, CodeRequestOutcomesAreToldAsTheyCome)
{
    // Seeds the host with demo accounts. The first case sends no preload and relies on 13800000000
    // being one of them, so the host itself answers that the number is registered.
    SimAccountEndpoints::seedDemo(host);
    const struct
    {
        const char *name;
        std::optional<SimReply> reply; // none: the host's own answer
        QString phone;
        QString toast;                 // empty: the network error HUD
    } cases[] = {
        {"a registered number", std::nullopt, QStringLiteral("13800000000"), QStringLiteral("已经注册过")},
        {"RetCode 7", SimReply::json({{"RetCode", 7}}), kPhone, QStringLiteral("注册失败")},
        {"no RetCode", SimReply::json({{"UserId", 1}}), kPhone, QStringLiteral("注册失败")},
        {"HTTP 500", SimReply::text("{}", 500), kPhone, QString()},
    };
    WBRegisterViewController *phoneStep = openPhoneStep();
    ASSERT_NE(phoneStep, nullptr);
    // With the field empty, the page refuses before any request: only the phone-format toast
    // appears and the host's log stays empty.
    tap(phoneStep->codeButton());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入正确的手机号")});
    EXPECT_TRUE(host.requests().isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        // Preloads are cleared each case so that a reply meant for an earlier case cannot answer
        // this one.
        host.clearPreloads();
        if (c.reply)
            host.preload(kRegister, QStringLiteral("appphonecode"), *c.reply);
        phoneStep->phoneTF()->clear();
        type(phoneStep->phoneTF(), c.phone);
        tap(phoneStep->codeButton());
        // A case with an empty toast is a network failure. It shows as an error-mode HUD with the
        // network message instead of a toast.
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(TestEnvironment::waitUntil([] {
                return ProgressHUD::current() && ProgressHUD::current()->mode() == ProgressHUD::Error
                    && ProgressHUD::current()->status() == QStringLiteral("网络请求错误");
            }));
        } else {
            EXPECT_TRUE(waitForToast(c.toast));
        }
        EXPECT_EQ(nav->topViewController(), phoneStep) << "no code step without a code";
    }
}

// Cases run in order on one code step and the defaults are not cleared between them. The one case
// that stores a UserId therefore comes last, or its value would leak into the cases after it.
TEST_F(RegistrationTest, ARegistrationReplyStoresOnlyWhatItCarries)
{
    // A complete success reply. Each variant below removes or nulls one of its fields.
    const QJsonObject base{{"RetCode", 0},  {"UserId", 20002}, {"Nickname", QStringLiteral("迅鹿用户")},
                           {"Height", 170}, {"Weight", 70},    {"Sex", 0}};
    QJsonObject noUserId = base;
    noUserId.remove("UserId");
    QJsonObject noRetCode = base;
    noRetCode.remove("RetCode");
    QJsonObject nullNickname = base;
    nullNickname.insert("Nickname", QJsonValue::Null);
    const struct
    {
        const char *name;
        SimReply reply;
        bool stored;
        bool shell;
    } cases[] = {
        {"RetCode 0 without a UserId", SimReply::json(noUserId), false, false},
        {"RetCode 9", SimReply::json({{"RetCode", 9}, {"UserId", 20002}}), false, false},
        {"no RetCode", SimReply::json(noRetCode), false, false},
        {"a null nickname", SimReply::json(nullNickname), true, true},
    };
    WBRegisterViewController *phoneStep = openPhoneStep();
    ASSERT_NE(phoneStep, nullptr);
    RegisterViewController *step = requestCode(phoneStep, kPhone);
    ASSERT_NE(step, nullptr);
    // Every case reuses this code and these passwords, because the preloaded reply answers
    // whatever was sent.
    fill(step, QStringLiteral("123456"), QStringLiteral("pw"), QStringLiteral("pw"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.preload(kRegister, QStringLiteral("appphonenew"), c.reply);
        const qsizetype before = host.requestsTo(kRegister, QStringLiteral("appphonenew")).size();
        tap(step->registerButton());
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return host.requestsTo(kRegister, QStringLiteral("appphonenew")).size() > before; }));
        // The button takes the next tap once this reply was handled.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !step->flow()->isBusy(); }));
        // Not asserted: for cases without a shell it returns at once, and for the shell case it
        // gives the presentation time to happen before the checks below.
        TestEnvironment::waitUntil([&] { return !c.shell || presentedShell(); });
        EXPECT_EQ(defaults().contains(PreferenceKeys::UserId), c.stored);
        EXPECT_EQ(presentedShell() != nullptr, c.shell);
        // Even a reply that carries a nickname does not leave a Nickname key stored.
        EXPECT_FALSE(defaults().contains(PreferenceKeys::Nickname));
        EXPECT_FALSE(defaults().contains(PreferenceKeys::City)) << "a key the reply lacks is left out";
    }
}

// Position rules: the phone field takes an edit that begins before 11, the
// password fields one that begins before 16, the code field any.
TEST_F(RegistrationTest, LengthRulesGoByWhereAnEditBegins)
{
    WBRegisterViewController *phoneStep = openPhoneStep();
    ASSERT_NE(phoneStep, nullptr);
    TextField *phone = phoneStep->phoneTF();
    // One emoji that takes two UTF-16 code units in a QString, so one character spans positions 10
    // and 11.
    const QString emoji = QStringLiteral("\U0001F600");

    // Delivers the text as a single input-method commit, so the emoji arrives as one insertion
    // rather than as key presses.
    const auto commit = [](TextField *field, const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    };
    // Places text on the clipboard and pastes it with Ctrl+V at position at, so the insertion
    // begins at that position.
    const auto paste = [](TextField *field, const QString &text, int at) {
        QGuiApplication::clipboard()->setText(text);
        field->setCursorPosition(at);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    // Worked cases. Typing 12 at 10 keeps the 1 (it begins at 10) and drops the 2 (it begins at
    // 11). A paste at 0 is taken whole, giving 14 characters. An emoji committed at 10 is kept
    // whole at 12 units, after which a commit at 12 is refused. Selecting all makes the edit begin
    // at 0.
    const struct
    {
        const char *name;
        QString start;
        std::function<void(TextField *)> edit;
        QString after;
    } cases[] = {
        {"typing at 10", QStringLiteral("1380000000"), [](TextField *f) { QTest::keyClicks(f, "12"); },
         QStringLiteral("13800000001")},
        {"typing at 11", QStringLiteral("13800000001"), [](TextField *f) { QTest::keyClicks(f, "2"); },
         QStringLiteral("13800000001")},
        {"a deletion at the end", QStringLiteral("13800000001"),
         [](TextField *f) { QTest::keyClick(f, Qt::Key_Backspace); }, QStringLiteral("1380000000")},
        {"a paste at 0", QStringLiteral("13800000001"), [&](TextField *f) { paste(f, QStringLiteral("+86"), 0); },
         QStringLiteral("+8613800000001")},
        {"an emoji at the limit is taken whole", QStringLiteral("1380000000"),
         [&](TextField *f) { commit(f, emoji); }, QStringLiteral("1380000000") + emoji},
        {"nothing after the emoji", QStringLiteral("1380000000") + emoji, [&](TextField *f) { commit(f, "1"); },
         QStringLiteral("1380000000") + emoji},
        {"deleting the emoji takes both halves", QStringLiteral("1380000000") + emoji,
         [](TextField *f) { QTest::keyClick(f, Qt::Key_Backspace); }, QStringLiteral("1380000000")},
        {"replacing all", QStringLiteral("13800000001"),
         [](TextField *f) {
             f->selectAll();
             QTest::keyClicks(f, "5");
         },
         QStringLiteral("5")},
    };
    phone->setFocus();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        phone->setText(c.start);
        // Each case starts with the cursor at the end, so its edit begins at the length of the
        // starting text.
        phone->setCursorPosition(static_cast<int>(c.start.size()));
        c.edit(phone);
        EXPECT_EQ(phone->text(), c.after);
    }

    RegisterViewController *step = requestCode(phoneStep, kPhone);
    ASSERT_NE(step, nullptr);
    for (TextField *password : {step->inputPassWordTF(), step->affirmPassWordTF()}) {
        type(password, QStringLiteral("abcdefghijklmno"));
        // Fifteen letters, then two more: p begins at 15 and is kept, q would begin at 16 and is
        // dropped, which leaves 16 letters.
        type(password, QStringLiteral("pq"));
        EXPECT_EQ(password->text(), QStringLiteral("abcdefghijklmnop"));
    }
    type(step->inputCodeTF(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(step->inputCodeTF()->text().size(), 20) << "the code field has no limit";
}

} // namespace
