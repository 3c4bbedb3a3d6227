/*
 * Exercises the simulated card platform through the fixture's manager. Orders are tied to the user
 * who made them and survive logout. Business without a signed-in user is refused. New payments
 * wait unpaid until the business's markPaid hook pays them, and loads whose outcome is unknown are
 * settled from the card's detail records. Each test signs in before ordering, since the platform
 * refuses payments without a user. The list queries are checked against a fixed mix of paid,
 * unpaid, issue and other-application orders.
 */
#include "sim/cardplatform/business/SimActivationCode.h"
#include "tests/cardclient/CardPlatformFixture.h"
#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/FMEnumerations.h"
#include "cardclient/core/FM_MSG.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Card application number used by every recharge and settle call in these tests.
const FMData kAppNo = hex("10 00 00 00 00 00 00 01");

// The simulated platform's business as terminals see it: whose orders are
// whose, what needs a signed-in user, and what it keeps across sessions.
class SimCardOrders : public CardPlatformFixture
{
protected:
    // Opens a recharge for the amount on kAppNo and returns the main order together with its pay
    // and business orders.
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
    // Another user's order number raises 1101, the same id as an order number that never existed,
    // and that user's list comes back empty.
    EXPECT_EQ(raised([&] { manager().queryMainOrderByNumber(mine.id); }), 1101);
    EXPECT_TRUE(manager().queryMainOrdersStartingFrom(0, 10, 1).empty());
    EXPECT_EQ(manager().logout(), 0);

    // Signed in again as the first user, the order is found by its main, pay and business numbers.
    // signIns counts all three sign-ins.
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
    // The C interface refuses a payment made before any sign-in with 0x1009.
    EXPECT_EQ(nfcos_apply_pay(apply, order), 0x1009);

    signIn("5e1d00a3", "pw");
    FMUserInfo other;
    other.userName = "5e1d00a4";
    other.password = "pw";
    // A signed-in user may register a second account, but registering the same name again raises
    // 1007.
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
        // markPaid is true only the first time for a known transaction number; an unknown number
        // or a repeat gives false.
        EXPECT_FALSE(b.markPaid("no such number"));
        EXPECT_TRUE(b.markPaid(order.payOrders.at(0).thirdPayInfo));
        EXPECT_FALSE(b.markPaid(order.payOrders.at(0).thirdPayInfo));
    });
    // One payment moves the main order, its business order and its pay order all to Paid.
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
    // An unpaid recharge has nothing to settle, so it succeeds without a single command to the
    // card; an unknown order number raises 1101.
    EXPECT_EQ(manager().doUnsolvedOrder(order.businessOrders.at(0).order, kAppNo), 0);
    EXPECT_TRUE(card->sent().empty());
    EXPECT_EQ(raised([] { manager().doUnsolvedOrder(hex("42 00 00 00 00 00 00 99"), {}); }), 1101);
}

// A 0018 record as the card answers it: online sequence, balance, amount,
// transaction type (02 a load, 06 a purchase), terminal, date and time.
FMData detailRecord(const char *sequence, const char *amount, const char *type = "02")
{
    // The balance is fixed at 00 4E 20, the six terminal bytes are zero, and the record ends with
    // status 90 00. The amount 00 00 13 88 is 5000, the recharge below, and 00 00 27 10 is 10000.
    return concat({hex(sequence), hex("00 4E 20"), hex(amount), hex(type), FMData(6, 0), hex("20 26 12 13 10 00 00"),
                   hex("90 00")});
}

TEST_F(SimCardOrders, AnUnknownLoadIsSettledByTheCardsNewestLoadRecord)
{
    // The card answers this order's INITIALIZE FOR LOAD with online sequence
    // 00 01 (the fixture's answer), so its own load writes 00 02.
    const FMData readFirst = hex("00 B2 01 C4");
    // Records 1 and 2 are read, newest first. Only a load (type 02) at sequence 00 02 for 5000
    // proves the order's own load. A purchase in record 1 is passed over for the load in record 2.
    // An earlier sequence, another amount or 6A 83 (no record) settles the order as failed, and
    // only a silent card leaves it Unknown.
    const FMData readSecond = hex("00 B2 02 C4");
    const struct
    {
        const char *name;
        std::optional<FMData> first;
        std::optional<FMData> second;
        uint8_t settled;
    } cases[] = {
        {"topped up before, the order cut after its first round", detailRecord("00 01", "00 00 13 88"),
         hex("6A 83"), FMTradeStateFailed},
        {"the order's own load, its answer lost", detailRecord("00 02", "00 00 13 88"), hex("6A 83"),
         FMTradeStateSucceeded},
        {"another amount at that sequence", detailRecord("00 02", "00 00 27 10"), hex("6A 83"), FMTradeStateFailed},
        {"a purchase after the order's load", detailRecord("00 05", "00 00 00 C8", "06"),
         detailRecord("00 02", "00 00 13 88"), FMTradeStateSucceeded},
        {"no record at all", hex("6A 83"), hex("6A 83"), FMTradeStateFailed},
        {"a card that does not answer", std::nullopt, std::nullopt, FMTradeStateUnknown},
    };
    signIn();
    // With the credit command unanswered, rechargeForOrder raises 1107 and leaves the order
    // Unknown, which doUnsolvedOrder must then decide.
    card->answer(hex("80 52 00 00 0B"), std::nullopt); // every credit cut before its answer
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FMMainOrder paid = recharge(5000);
        business([&](SimCardBusiness &b) { EXPECT_TRUE(b.markPaid(paid.payOrders.at(0).thirdPayInfo)); });
        const FMData order = paid.businessOrders.at(0).order;
        EXPECT_EQ(raised([&] { manager().rechargeForOrder(order, kAppNo); }), 1107);
        ASSERT_EQ(manager().queryBusinessOrderByNumber(order).tradeState, FMTradeStateUnknown);

        // Each round replaces the answers for both record reads before settling.
        card->answer(readFirst, c.first);
        card->answer(readSecond, c.second);
        const int32_t error = raised([&] { manager().doUnsolvedOrder(order, kAppNo); });
        // Unproven either way, the order stays open and the settling fails.
        EXPECT_EQ(error != 0, c.settled == FMTradeStateUnknown) << error;
        EXPECT_EQ(manager().queryBusinessOrderByNumber(order).tradeState, c.settled);
    }
}

// Four orders: a paid and an unpaid recharge on Sptcc, an issue order of amount 0 on Sptcc, and a
// recharge on Lnt.
TEST_F(SimCardOrders, ListsFilterByStateKindAndCardApplication)
{
    signIn();
    const FMMainOrder paid = recharge(100);
    business([&](SimCardBusiness &b) { b.markPaid(paid.payOrders.at(0).thirdPayInfo); });
    recharge(200);
    // The issue order counts as Paid below without any markPaid call.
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
    // Main and pay lists for Sptcc count the two recharges and the issue order, but not the Lnt
    // recharge.
    EXPECT_EQ(manager().queryMainOrdersStartingFrom(0, 10, FMCardAppTypeSptcc).size(), 3u);
    EXPECT_EQ(manager().queryPayOrdersStartingFrom(0, 10, FMCardAppTypeSptcc).size(), 3u);
}

} // namespace
