#include "sim/cardplatform/business/SimActivationCode.h"
#include "tests/cardclient/CardPlatformFixture.h"
#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/FMEnumerations.h"
#include "cardclient/core/FM_MSG.h"

#include <gtest/gtest.h>

namespace {

const FMData kAppNo = hex("10 00 00 00 00 00 00 01");

// The simulated platform's business as terminals see it: whose orders are
// whose, what needs a signed-in user, and what it keeps across sessions.
class SimCardOrders : public CardPlatformFixture
{
protected:
    FMMainOrder recharge(int64_t amount)
    {
        return manager().applyPayWithAmount(amount, FMPayChannelUnionPay, kAppNo, FMCardAppTypeSptcc);
    }
};

TEST_F(SimCardOrders, OrdersBelongToTheirUserAndOutliveTheSession)
{
    signIn("5e1d00a1", "pw");
    const FMMainOrder mine = recharge(1000);
    EXPECT_EQ(manager().logout(), 0);

    signIn("5e1d00a2", "pw");
    EXPECT_EQ(raised([&] { manager().queryMainOrderByNumber(mine.id); }), 1101);
    EXPECT_TRUE(manager().queryMainOrdersStartingFrom(0, 10, 1).empty());
    EXPECT_EQ(manager().logout(), 0);

    signIn("5e1d00a1", "pw");
    EXPECT_EQ(manager().queryMainOrderByNumber(mine.id).amount, 1000);
    EXPECT_EQ(manager().queryPayOrderByNumber(mine.payOrders.at(0).id).thirdPayInfo, mine.payOrders.at(0).thirdPayInfo);
    EXPECT_EQ(manager().queryBusinessOrderByNumber(mine.businessOrders.at(0).order).mainOrder, mine.id);
    EXPECT_EQ(signIns(), 3);
}

TEST_F(SimCardOrders, BusinessWithoutASignedInUserIsRefused)
{
    FM_PAY_APPLY apply;
    apply.payChannel = 3;
    apply.cardAppType = 1;
    apply.amount = 100;
    FM_MAIN_ORDER order;
    EXPECT_EQ(nfcos_apply_pay(apply, order), 0x1009);

    signIn("5e1d00a3", "pw");
    FMUserInfo other;
    other.userName = "5e1d00a4";
    other.password = "pw";
    EXPECT_EQ(manager().registerUser(other), 0);
    EXPECT_EQ(raised([&] { manager().registerUser(other); }), 1007);
    // Only the signed-in user changes its own data.
    EXPECT_EQ(raised([&] { manager().modifyUserInfo(other); }), 1009);
}

TEST_F(SimCardOrders, NewPaymentsStartUnpaidAndThePayHookPaysThemAll)
{
    signIn();
    const FMMainOrder order = recharge(2500);
    EXPECT_EQ(order.state, FMTradeStateUnpaid);
    EXPECT_EQ(order.payOrders.at(0).state, FMTradeStateUnpaid);
    business([&](SimCardBusiness &b) {
        EXPECT_FALSE(b.markPaid("no such number"));
        EXPECT_TRUE(b.markPaid(order.payOrders.at(0).thirdPayInfo));
        EXPECT_FALSE(b.markPaid(order.payOrders.at(0).thirdPayInfo));
    });
    const FMMainOrder paid = manager().queryMainOrderByNumber(order.id);
    EXPECT_EQ(paid.state, FMTradeStatePaid);
    EXPECT_EQ(paid.businessOrders.at(0).tradeState, FMTradeStatePaid);
    EXPECT_EQ(paid.payOrders.at(0).state, FMTradeStatePaid);
    // Every payment gets its own transaction number.
    EXPECT_NE(recharge(2500).payOrders.at(0).thirdPayInfo, order.payOrders.at(0).thirdPayInfo);
}

TEST_F(SimCardOrders, SettlingAnOrderThatNeedsNoneRunsNoScript)
{
    signIn();
    const FMMainOrder order = recharge(100);
    EXPECT_EQ(manager().doUnsolvedOrder(order.businessOrders.at(0).order, kAppNo), 0);
    EXPECT_TRUE(card->sent().empty());
    EXPECT_EQ(raised([] { manager().doUnsolvedOrder(hex("42 00 00 00 00 00 00 99"), {}); }), 1101);
}

TEST_F(SimCardOrders, ListsFilterByStateKindAndCardApplication)
{
    signIn();
    const FMMainOrder paid = recharge(100);
    business([&](SimCardBusiness &b) { b.markPaid(paid.payOrders.at(0).thirdPayInfo); });
    recharge(200);
    manager().applyIssueWithAmount(0, simActivationCode(hex("5E")), hex("5E"), 0, "Z315", FMCardAppTypeSptcc);
    manager().applyPayWithAmount(300, FMPayChannelUnionPay, kAppNo, FMCardAppTypeLnt);

    const struct
    {
        int64_t state;
        int64_t type;
        int64_t cardAppType;
        size_t count;
    } cases[] = {
        {FMTradeStateAny, FMBusinessOrderTypeRecharge, FMCardAppTypeSptcc, 2},
        {FMTradeStatePaid, FMBusinessOrderTypeRecharge, FMCardAppTypeSptcc, 1},
        {FMTradeStatePaid, FMBusinessOrderTypeIssue, FMCardAppTypeSptcc, 1},
        {FMTradeStateAny, FMBusinessOrderTypeRecharge, FMCardAppTypeLnt, 1},
        {FMTradeStateSucceeded, FMBusinessOrderTypeRecharge, FMCardAppTypeSptcc, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(manager().queryBusinessOrdersStartingFrom(0, 10, c.cardAppType, c.type, c.state).size(), c.count)
            << c.state << " " << c.type << " " << c.cardAppType;
    }
    EXPECT_EQ(manager().queryMainOrdersStartingFrom(0, 10, FMCardAppTypeSptcc).size(), 3u);
    EXPECT_EQ(manager().queryPayOrdersStartingFrom(0, 10, FMCardAppTypeSptcc).size(), 3u);
}

} // namespace
