#include "tests/cardclient/CardPlatformFixture.h"
#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_MSG.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/nfcos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The core's entry points against the simulated platform: the lazy opening
// and the one retry through the reopened session.
class CardCoreInterfaceRetry : public CardPlatformFixture
{
protected:
    void SetUp() override
    {
        CardPlatformFixture::SetUp();
        session_timing().attempts = 1;
        session_timing().pauseMs = 0;
        session_timing().receiveTimeoutMs = 200;
        SimCardUsers::User user;
        user.password = "pw";
        user.type = 2;
        business([&](SimCardBusiness &b) { b.users.add("u", user); });
    }

    int login() { return nfcos_login("u", "pw", &failures, &lockTime); }

    void faults(const std::function<void(SimCardFaults &)> &change)
    {
        SimCardFaults chosen;
        change(chosen);
        sim.setFaults(chosen);
    }

    int32_t failures = 0;
    int32_t lockTime = 0;
};

TEST_F(CardCoreInterfaceRetry, FirstCallOpensTheSessionAndRunsOnce)
{
    EXPECT_FALSE(session_signed_in());
    EXPECT_EQ(login(), 0);
    EXPECT_TRUE(session_signed_in());
    EXPECT_EQ(signIns(), 1);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), 1);
    // The core leaves the out values alone on success.
    failures = 7;
    EXPECT_EQ(login(), 0);
    EXPECT_EQ(failures, 7);
    EXPECT_EQ(signIns(), 1);
}

TEST_F(CardCoreInterfaceRetry, LostReplyReopensAndSendsOnceMore)
{
    ASSERT_EQ(login(), 0);
    std::vector<std::string> traced;
    trace_set_hook([&](const std::string &line) { traced.push_back(line); });
    faults([](SimCardFaults &f) { f.dropLink = 1; });
    EXPECT_EQ(login(), 0);
    trace_set_hook({});
    EXPECT_EQ(signIns(), 2);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), 3);
    // The retry leaves a trace line saying why the call went out twice.
    EXPECT_EQ(std::count_if(traced.begin(), traced.end(),
                            [](const std::string &line) { return line.find("session reopened") != std::string::npos; }),
              1);
}

TEST_F(CardCoreInterfaceRetry, ErrorPacketsThatCallForAReopeningGetOne)
{
    ASSERT_EQ(login(), 0);
    const std::pair<int, int> cases[] = {{5, 2}, {3, 3}, {6, 4}};
    for (const auto &[packet, opened] : cases) {
        faults([packet = packet](SimCardFaults &f) { f.errorPackets = {packet}; });
        EXPECT_EQ(login(), 0) << packet;
        EXPECT_EQ(signIns(), opened) << packet;
    }
    faults([](SimCardFaults &f) { f.errorPackets = {4}; });
    EXPECT_EQ(login(), fm_err_server_packet(4));
    EXPECT_EQ(signIns(), 4);
}

TEST_F(CardCoreInterfaceRetry, SecondFailureIsReturnedWithoutAThirdAttempt)
{
    ASSERT_EQ(login(), 0);
    faults([](SimCardFaults &f) { f.dropLink = 2; });
    EXPECT_EQ(login(), FM_ERR_SOCKET_IO);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), 3);
    EXPECT_EQ(signIns(), 2);
}

TEST_F(CardCoreInterfaceRetry, ReplyThatNeverComesTimesOutAndReopens)
{
    ASSERT_EQ(login(), 0);
    // The reopening meets the same silence; its failure is what the call
    // returns, and the session is left closed for the next call to open.
    nfcos_set_reply_timeout(200);
    faults([](SimCardFaults &f) { f.silent = true; });
    EXPECT_EQ(login(), FM_ERR_SOCKET_IO);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), 2);
    EXPECT_EQ(signIns(), 2);
    EXPECT_FALSE(session_signed_in());

    faults([](SimCardFaults &) {});
    EXPECT_EQ(login(), 0);
    EXPECT_EQ(signIns(), 3);
}

// An ask that makes something once (an invoice token) and gets no answer is
// not sent again: the session is dropped with the answer that may still
// come, and the next call opens a new one, on which the user is signed in
// again before it asks.
TEST_F(CardCoreInterfaceRetry, AWriteWithoutAnAnswerGoesOutOnceAndTheNextCallIsSignedInAgain)
{
    ASSERT_EQ(login(), 0);
    business([](SimCardBusiness &b) {
        auto &main = b.orders.applyPay("u", 100, SimCardOrders::kBankCardChannel, 1, "3101000012345678", 0, b.now());
        SimCardOrders::setAll(main, SimCardOrders::kSucceeded);
    });
    std::vector<uint8_t> mainOrder;
    business([&](SimCardBusiness &b) { mainOrder = b.orders.all().at(0).number; });
    nfcos_set_reply_timeout(100);
    faults([](SimCardFaults &f) { f.silent = true; });
    uint8_t token[256];
    int32_t tokenLength = 0;
    EXPECT_EQ(nfcos_get_invoice_token(mainOrder, token, &tokenLength, sizeof token), FM_ERR_SOCKET_IO);
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1);
    EXPECT_EQ(signIns(), 1) << "no reopening for a second ask";
    EXPECT_FALSE(session_signed_in());

    faults([](SimCardFaults &) {});
    FM_BUSINESS_ORDER_LIST list(10);
    EXPECT_EQ(nfcos_query_business_orders(99, 0, 1, 1, list), 0) << "the platform knows who asks";
    EXPECT_EQ(signIns(), 2);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), 2);
    // The platform gave the code to the ask whose answer never came.
    ASSERT_EQ(list.count(), 1);
    EXPECT_NE(list.items.at(0).invoiceStatus, 0);
}

TEST_F(CardCoreInterfaceRetry, RefusalsAreNotRetried)
{
    EXPECT_EQ(nfcos_login("u", "wrong", &failures, &lockTime), 0x1001);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(lockTime, 0);
    EXPECT_EQ(nfcos_login("nobody", "pw", &failures, &lockTime), 0x1000);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), 2);
    EXPECT_EQ(signIns(), 1);
}

TEST_F(CardCoreInterfaceRetry, LogoutTwice)
{
    ASSERT_EQ(login(), 0);
    EXPECT_EQ(nfcos_logout(), 0);
    EXPECT_EQ(sim.signOuts(), 1);
    EXPECT_EQ(nfcos_logout(), FM_ERR_NOT_SIGNED_IN);
    EXPECT_EQ(sim.signOuts(), 1);
    // The next call opens a new session.
    EXPECT_EQ(login(), 0);
    EXPECT_EQ(signIns(), 2);
}

TEST_F(CardCoreInterfaceRetry, WithoutConfigurationNothingIsTried)
{
    config_set_file("");
    EXPECT_EQ(login(), -1);
    EXPECT_EQ(nfcos_reconnect(FM_ERR_NOT_SIGNED_IN), -1);
    config_set_file(std::string(1024, 'x'));
    EXPECT_EQ(nfcos_reconnect(FM_ERR_NOT_SIGNED_IN), -1);
    EXPECT_EQ(sim.connections(), 0);
}

TEST_F(CardCoreInterfaceRetry, ListArgumentsAreCheckedAfterTheSessionAndBeforeSending)
{
    ASSERT_EQ(login(), 0);
    FM_BUSINESS_ORDER_LIST list(10);
    EXPECT_EQ(nfcos_query_business_orders(99, 5, 1, 1, list), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(nfcos_query_business_orders(99, 250, 1, 1, list), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(requestsOf(FM_MSG_ORDER_LIST_QUERY_1132), 0);
    // A reply without its list fails with the search's code.
    sim.addHandler(FM_MSG_ORDER_LIST_QUERY_1132, [](SimCardCall &) { return SimCardReply::done(hex("61 00")); });
    EXPECT_EQ(nfcos_query_business_orders(99, 0, 1, 1, list), FM_ERR_TLV_NOT_FOUND);
    sim.addHandler(FM_MSG_ORDER_LIST_QUERY_1132, [](SimCardCall &) { return SimCardReply::done(hex("1B 00")); });
    EXPECT_EQ(nfcos_query_business_orders(99, 0, 1, 1, list), 0);
    EXPECT_EQ(list.count(), 0);
}

} // namespace
