/*
 * Tests the simulated account service at two levels. Code issue, expiry and wrong-try limits are
 * checked on SimAccounts directly. Registration, login, reset and password change go through
 * AccountRequests against the host. Further tests cover the stored salted hashes, the seeded demo
 * account, masking in request lines, and the executable's printed codes and verbose output. The
 * fixture gives SimAccounts a clock that reads nowMs, so a test moves time by adding to that
 * field; codes are read back from the host's state through pendingCode.
 */
#include "account/AccountRequests.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimRequestLine.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

const QString kPhone = QStringLiteral("13977770000");
// Each character here must be escaped in a query or form and one is not ASCII, so registration and
// login only match if the value passes through encoding unchanged.
const QString kOddPassword = QStringLiteral("&=+%# 中");

// A six-digit code other than `code`.
QString wrongCode(const QString &code)
{
    // Gives "000000" unless that is the code itself; either way the result has six digits and
    // differs from code.
    return code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
}

class SimAccountsTest : public ServiceHostTest
{
protected:
    SimAccounts &accounts() { return host.state().accounts; }

    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // Code issue and expiry read this clock, so adding to nowMs moves the accounts' time.
        accounts().setClock([this] { return nowMs; });
    }

    qint64 retCode(const HttpRequest &request, const char *key = "RetCode")
    {
        const HttpResult result = await(request);
        EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
        // A missing key reads as -1; a failed request also fails the test through the expectation
        // above.
        return result.json.value(QLatin1String(key)).toInteger(-1);
    }

    // A new account through the two registration requests.
    QJsonObject registerAccount(const QString &phone, const QString &password)
    {
        EXPECT_EQ(retCode(AccountRequests::registrationCode(phone)), 0);
        // The code is taken from the state; if none is pending, the empty string goes to
        // registration, which refuses it.
        const QString code = accounts().pendingCode(phone).value_or(QString());
        return await(AccountRequests::registration(phone, password, password, code)).json;
    }

    // A fixed start time in milliseconds; tests only ever add to it.
    qint64 nowMs = 1700000000000;
};

TEST_F(SimAccountsTest, ACodeServesOnceAndOnlyForTenMinutes)
{
    const QString first = accounts().issueCode(kPhone);
    ASSERT_EQ(first.size(), 6);
    // One millisecond short of the lifetime, the code is still pending.
    nowMs += SimAccounts::kCodeLifetimeMs - 1;
    EXPECT_EQ(accounts().pendingCode(kPhone), first);
    EXPECT_EQ(accounts().checkCode(kPhone, first), SimAccounts::CodeCheck::Accepted);
    // Using the code spends it.
    EXPECT_EQ(accounts().checkCode(kPhone, first), SimAccounts::CodeCheck::NonePending) << "spent by its use";

    const QString second = accounts().issueCode(kPhone);
    // A full lifetime after it was issued, the second code has expired.
    nowMs += SimAccounts::kCodeLifetimeMs;
    EXPECT_EQ(accounts().pendingCode(kPhone), std::nullopt);
    EXPECT_EQ(accounts().checkCode(kPhone, second), SimAccounts::CodeCheck::NonePending) << "expired";
}

TEST_F(SimAccountsTest, TheFifthWrongTrySpendsTheCode)
{
    const QString code = accounts().issueCode(kPhone);
    const QString wrong = wrongCode(code);
    // The loop makes kMaxWrongTries - 1 wrong tries, and the code stays pending through all of
    // them.
    for (int i = 1; i < SimAccounts::kMaxWrongTries; ++i)
        EXPECT_EQ(accounts().checkCode(kPhone, wrong), SimAccounts::CodeCheck::Wrong);
    EXPECT_EQ(accounts().pendingCode(kPhone), code) << "four wrong tries leave it";
    EXPECT_EQ(accounts().checkCode(kPhone, wrong), SimAccounts::CodeCheck::Wrong);
    // The last wrong try spent the code, so even the matching code now finds nothing pending.
    EXPECT_EQ(accounts().checkCode(kPhone, code), SimAccounts::CodeCheck::NonePending);
}

TEST_F(SimAccountsTest, RegistrationResetAndLoginFollowTheAccounts)
{
    // Codes: a registration code only for a new number, a reset code only
    // for a known one.
    EXPECT_NE(retCode(AccountRequests::resetCode(kPhone)), 0);
    // A registration code is issued for the new number and read back from the state; the reset
    // code just above was refused because no account holds the number yet.
    const QString code = [&] {
        EXPECT_EQ(retCode(AccountRequests::registrationCode(kPhone)), 0);
        return accounts().pendingCode(kPhone).value_or(QString());
    }();
    // A wrong code and an empty code both get 5; one wrong try does not spend the code, which
    // still works below.
    EXPECT_EQ(retCode(AccountRequests::registration(kPhone, kOddPassword, kOddPassword, wrongCode(code))), 5);
    EXPECT_EQ(retCode(AccountRequests::registration(kPhone, kOddPassword, kOddPassword, QString())), 5);
    // Passwords that differ are refused, and the code stays pending.
    EXPECT_NE(retCode(AccountRequests::registration(kPhone, kOddPassword, QStringLiteral("other"), code)), 0);

    const QJsonObject created = await(AccountRequests::registration(kPhone, kOddPassword, kOddPassword, code)).json;
    EXPECT_EQ(created.value("RetCode").toInt(-1), 0);
    // The first account gets kFirstUserId and the default nickname.
    EXPECT_EQ(created.value("UserId").toInteger(), SimAccounts::kFirstUserId);
    EXPECT_EQ(created.value("Nickname").toString(), QStringLiteral("迅鹿用户"));
    EXPECT_EQ(created.value("PhoneNumber").toString(), kPhone);
    // A registration code is now refused with 4 because the number is taken.
    EXPECT_EQ(retCode(AccountRequests::registrationCode(kPhone)), 4);

    // Login: the whole reply for the right password, 2 and 3 otherwise.
    const QJsonObject login = await(AccountRequests::login(kPhone, kOddPassword)).json;
    EXPECT_EQ(login.value("ErrCode").toInt(-1), 0);
    EXPECT_EQ(login.value("UserId").toInteger(), SimAccounts::kFirstUserId);
    EXPECT_TRUE(login.value("data").isArray());
    EXPECT_TRUE(login.contains("currentMac") && login.contains("admin") && login.contains("Hobby"));
    // An unknown number gives ErrCode 2; a password missing its last two characters gives 3.
    EXPECT_EQ(retCode(AccountRequests::login(QStringLiteral("13000000000"), kOddPassword), "ErrCode"), 2);
    EXPECT_EQ(retCode(AccountRequests::login(kPhone, QStringLiteral("&=+%#")), "ErrCode"), 3);

    // The change: 5 without a pending code, 2 for a wrong one, then 0.
    const QString next = QStringLiteral("新的 pass");
    // The registration spent its code, so nothing is pending for the change.
    EXPECT_EQ(retCode(AccountRequests::passwordChange(kPhone, next, next, code)), 5);
    EXPECT_EQ(retCode(AccountRequests::resetCode(kPhone)), 0);
    const QString resetCode = accounts().pendingCode(kPhone).value_or(QString());
    // A reset code is issued only now that the account exists; a wrong one gets 2 and leaves it
    // pending.
    EXPECT_EQ(retCode(AccountRequests::passwordChange(kPhone, next, next, wrongCode(resetCode))), 2);
    EXPECT_EQ(retCode(AccountRequests::passwordChange(kPhone, next, next, resetCode)), 0);
    // The old password stops working and the new one logs in.
    EXPECT_EQ(retCode(AccountRequests::login(kPhone, kOddPassword), "ErrCode"), 3);
    EXPECT_EQ(retCode(AccountRequests::login(kPhone, next), "ErrCode"), 0);
}

TEST_F(SimAccountsTest, TheStateHoldsASaltedHashNeverThePassword)
{
    registerAccount(kPhone, kOddPassword);
    registerAccount(QStringLiteral("13977770001"), kOddPassword);
    const QList<SimAccounts::Account> all = accounts().accounts();
    ASSERT_EQ(all.size(), 2);
    // Each account gets its own salt, so equal passwords give different hashes.
    EXPECT_NE(all[0].salt, all[1].salt);
    EXPECT_NE(all[0].passwordHash, all[1].passwordHash) << "the same password hashes apart";
    for (const SimAccounts::Account &account : all) {
        // Neither the hash nor the serialized profile contains the password's UTF-8 bytes.
        EXPECT_FALSE(account.passwordHash.contains(kOddPassword.toUtf8()));
        const QByteArray profile = QJsonDocument(account.profile).toJson();
        EXPECT_FALSE(profile.contains(kOddPassword.toUtf8()));
    }
}

TEST_F(SimAccountsTest, TheDemoAccountHasTheSimulatedBandBoundAndCurrent)
{
    SimAccountEndpoints::seedDemo(host);
    const QJsonObject login = await(AccountRequests::login(QStringLiteral("13800000000"), QStringLiteral("123456"))).json;
    ASSERT_EQ(login.value("ErrCode").toInt(-1), 0);
    // The seeded band is bound to the demo user and is its current device.
    EXPECT_EQ(login.value("currentMac").toString(), QStringLiteral("F4A1B2C3D4E5"));
    const QJsonArray devices = login.value("data").toArray();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].toObject().value("Mac").toString(), QStringLiteral("F4A1B2C3D4E5"));
    EXPECT_EQ(devices[0].toObject().value("DeviceModel").toString(), QStringLiteral("VT9"));
    // deviceOwner finds the band by its MAC in lower case, so the lookup ignores case; a MAC no
    // one holds gives nullopt.
    EXPECT_EQ(host.state().deviceOwner(QStringLiteral("f4a1b2c3d4e5")), login.value("UserId").toInteger());
    EXPECT_EQ(host.state().deviceOwner(QStringLiteral("AABBCCDDEEFF")), std::nullopt);
}

TEST_F(SimAccountsTest, RequestLinesMaskPasswordsAndCodes)
{
    SimRequest request;
    request.verb = "GET";
    request.target = "/register.do?method=appphonenew&phoneNumber=139&password1=%26x&password2=%26x&nickname=n"
                     "&phoneCode=123456";
    request.body = "ab";
    // The three secret values become ***, the rest of the target is kept, and the body appears
    // only as its size: "ab" is 2 bytes.
    EXPECT_EQ(SimRequestLine::describe(request),
              QStringLiteral("GET /register.do?method=appphonenew&phoneNumber=139&password1=***&password2=***"
                             "&nickname=n&phoneCode=*** (2 bytes)"));
}

// The executable: --demo seeds the demo account; each code is printed on a
// line of its own at once; verbose lines carry no password or code.
TEST_F(SimAccountsTest, TheExecutablePrintsCodesAndKeepsSecretsOutOfItsVerboseLines)
{
    QProcess process;
    process.start(QStringLiteral(PACELET_SERVICE_SIM_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo"), QStringLiteral("--verbose")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return process.canReadLine(); }));
    const QByteArray first = process.readLine().trimmed();
    // The URL from the listening line goes into PACELET_SERVICE_HOST; the requests after this line
    // rely on it to reach the process.
    qputenv("PACELET_SERVICE_HOST", first.mid(first.lastIndexOf(' ') + 1));

    EXPECT_EQ(retCode(AccountRequests::login(QStringLiteral("13800000000"), QStringLiteral("123456")), "ErrCode"), 0);
    EXPECT_EQ(retCode(AccountRequests::registrationCode(kPhone)), 0);
    // --demo also prints where it wrote the demo card; the code has a line of its own.
    QList<QByteArray> codeLine;
    // Reads every whole line available and skips those whose second word is not "code", such as
    // the demo card's line.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        while (process.canReadLine()) {
            codeLine = process.readLine().trimmed().split(' ');
            if (codeLine.value(1) == "code")
                return true;
        }
        return false;
    }));
    // A code line has four words: the second is "code", the third the phone and the fourth the
    // code.
    ASSERT_EQ(codeLine.size(), 4);
    EXPECT_EQ(codeLine[1], "code");
    EXPECT_EQ(codeLine[2], kPhone.toUtf8());
    const QString code = QString::fromLatin1(codeLine[3]);
    EXPECT_EQ(retCode(AccountRequests::registration(kPhone, kOddPassword, kOddPassword, code)), 0);
    EXPECT_EQ(retCode(AccountRequests::login(kPhone, kOddPassword), "ErrCode"), 0);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished());
    // Standard error is read only after the process has ended, so every verbose line is there.
    const QByteArray verbose = process.readAllStandardError();
    EXPECT_TRUE(verbose.contains("method=appphonenew")) << verbose.toStdString();
    EXPECT_FALSE(verbose.contains(code.toUtf8()));
    // The password is checked in its escaped form, as it would appear in a logged query.
    EXPECT_FALSE(verbose.contains(HttpQuery::escape(kOddPassword)));
    EXPECT_FALSE(verbose.contains("123456"));
}

} // namespace
