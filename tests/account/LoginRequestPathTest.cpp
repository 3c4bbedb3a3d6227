// The login's request path without a server: the fake network manager
// answers the login request with an error, a hang or a late reply, and the
// failure reaches the caller as its own kind; a reply that arrives in time
// reaches the login judge whole.
#include "account/AccountRequests.h"
#include "account/LoginReply.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Answer = FakeNetworkAccessManager::Answer;

// Every request gets this limit in the first test only. The "later than the time-out" case waits
// 20 × 200 = 4000 ms, long after the 200 ms limit has run out.
constexpr int kShortTimeoutMs = 200;

// The failing cases reuse this valid body with a 500 status or too late. The failure they expect
// then comes from the status or the timing, not from the body.
const QByteArray kLoggedIn = R"({"ErrCode":0,"UserId":7,"data":[]})";
const QByteArray kWrongPassword = R"({"ErrCode":2})";

class LoginRequestPath : public testing::Test
{
protected:
    // Points HttpClient at the fixture's fake manager, so every request below is answered by
    // `manager`.
    LoginRequestPath() { HttpClient::setNetworkAccessManager(&manager); }

    // Sends the login as the login page does and waits for its completion.
    HttpResult login()
    {
        // The shared pointer keeps the slot alive inside the callback even if the callback runs
        // after login() has returned because the wait gave up.
        auto slot = std::make_shared<std::optional<HttpResult>>();
        ServiceRequest::send(AccountRequests::login(QStringLiteral("13800000000"), QStringLiteral("secret")), nullptr,
                             [slot](const HttpResult &result) { *slot = result; });
        EXPECT_TRUE(TestEnvironment::waitUntil([slot] { return slot->has_value(); })) << "no completion";
        // With no completion, a NotSent failure is returned, so callers fail on the error check
        // rather than on an empty optional.
        return slot->value_or(HttpResult::failure(HttpResult::Error::NotSent, QStringLiteral("no completion")));
    }

    FakeNetworkAccessManager manager;
};

TEST_F(LoginRequestPath, TransportFailuresReachTheCallerAsTheirOwnKind)
{
    struct Case
    {
        const char *label;
        Answer answer;
        HttpResult::Error error;
    };
    const Case cases[] = {
        {"refused", Answer::failure(QNetworkReply::ConnectionRefusedError), HttpResult::Error::Unreachable},
        {"reset after a while", Answer::failure(QNetworkReply::RemoteHostClosedError).after(20),
         HttpResult::Error::Network},
        {"hanging", Answer::hang(), HttpResult::Error::TimedOut},
        {"later than the time-out", Answer::reply(200, kLoggedIn).after(20 * kShortTimeoutMs),
         HttpResult::Error::TimedOut},
        {"server error", Answer::reply(500, kLoggedIn), HttpResult::Error::HttpStatus},
        {"not JSON", Answer::reply(200, "<html>busy</html>"), HttpResult::Error::NotJson},
    };
    // The policy ignores its argument and gives each request 200 ms. The second test does not set
    // it.
    HttpClient::setTimeoutPolicy([](int) { return kShortTimeoutMs; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The login goes to register.do, so this answer is what each case's request receives.
        manager.answer(QStringLiteral("register.do"), c.answer);

        const HttpResult result = login();

        EXPECT_EQ(result.error, c.error) << result.errorText.toStdString();
        // For every failure kind the JSON stays empty, so LoginReply::judge is never reached with
        // a partial body.
        EXPECT_TRUE(result.json.isEmpty()) << "nothing for the judge to read";
    }
}

TEST_F(LoginRequestPath, ADelayedReplyWithinTheTimeOutIsJudgedWhole)
{
    struct Case
    {
        const char *label;
        QByteArray body;
        LoginReply::Outcome outcome;
    };
    const Case cases[] = {
        {"logged in", kLoggedIn, LoginReply::Outcome::LoggedIn},
        {"wrong password", kWrongPassword, LoginReply::Outcome::BadLogin},
        {"no ErrCode", R"({"UserId":7})", LoginReply::Outcome::Malformed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The reply is delayed by 50 ms, but it still comes whole and is handed to the judge.
        manager.answer(QStringLiteral("register.do"), Answer::reply(200, c.body).after(50));

        const HttpResult result = login();

        ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
        // A reply without ErrCode is judged Malformed even though it carries a UserId.
        EXPECT_EQ(LoginReply::judge(result.json), c.outcome);
    }
}

} // namespace
