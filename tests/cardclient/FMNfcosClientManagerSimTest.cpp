/*
 * Drives the client manager end to end against a simulated card platform and a scripted card. It
 * covers sign-in and registration, password and user changes, and recharge orders from payment
 * through loading onto the card. It also covers refunds, invoice tokens, paged order lists, card
 * issuing, the mapping of refusal codes and the ordering of overlapping callers. Each test signs
 * in through the fixture and sets simulated answers through business(), sim or card. It then calls
 * the manager and checks its return value or raised error id, together with the requests and APDUs
 * that reached the simulated ends. raised() turns a thrown error into its id, so a refusal
 * compares like a return value.
 */
#include "sim/cardplatform/business/SimActivationCode.h"
#include "tests/cardclient/CardPlatformFixture.h"
#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/FMEnumerations.h"
#include "cardclient/FMErrorId.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_MSG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

namespace {

// Card application number passed to every recharge; its 8 bytes come back in the business order as
// 16 ASCII hexadecimal digits.
const FMData kAppNo = hex("10 00 00 00 00 00 00 01");
const FMData kSeid = hex("5E 1D 00 00 00 00 00 01");
// Compared with the first APDU of each load; the overlap test also uses it to catch the moment a
// load first reaches the card.
const FMData kSelectAdf = hex("00 A4 04 00 09 A0 00 00 00 03 86 98 07 01");
// Used as the key for scripted answers to the initialize-for-load command, which is sent longer
// than this (its first ten bytes are checked in the pay test).
const FMData kInitializeForLoad = hex("80 50 00 02 0B 01");
const FMData kCreditForLoad = hex("80 52 00 00 0B");

// Adds a paid-recharge helper to the platform fixture so the load, refund and invoice tests start
// from an order that can be loaded.
class FMNfcosClientManagerSim : public CardPlatformFixture
{
protected:
    // A recharge order of the signed-in user, paid through the payment hook.
    FMMainOrder paidRecharge(int64_t amount)
    {
        // at(0) stops the helper with an exception if the platform returned no pay order, instead
        // of marking an empty payment paid.
        const FMMainOrder order = manager().applyPayWithAmount(amount, FMPayChannelUnionPay, kAppNo, FMCardAppTypeSptcc);
        business([&](SimCardBusiness &b) { EXPECT_TRUE(b.markPaid(order.payOrders.at(0).thirdPayInfo)); });
        return order;
    }
};

TEST_F(FMNfcosClientManagerSim, UnregisteredUserRegistersAndSignsIn)
{
    // Before registration the login answers 1000, yet curUser already reports the name.
    const FMLoginInfo first = manager().loginWithUserName("5e1d0001", "pw");
    EXPECT_EQ(first.result, 1000);
    EXPECT_EQ(manager().curUser(), "5e1d0001");

    FMUserInfo user;
    user.userType = 2;
    user.userName = "5e1d0001";
    user.password = "pw";
    user.phone = "13900000000";
    // Registration answers 0, and the same credentials then sign in with 0.
    EXPECT_EQ(manager().registerUser(user), 0);
    EXPECT_EQ(manager().loginWithUserName("5e1d0001", "pw").result, 0);

    const FMUserInfo stored = manager().queryUserInfoByName("5e1d0001");
    EXPECT_EQ(stored.userName, "5e1d0001");
    EXPECT_EQ(stored.userType, 2);
    EXPECT_EQ(stored.phone, "13900000000");
    // certType was never set on the registered user; the stored record reports 255 for it.
    EXPECT_EQ(stored.certType, 255);
    // The first call opened the session; the rest used it.
    EXPECT_EQ(signIns(), 1);
}

TEST_F(FMNfcosClientManagerSim, WrongPasswordsCountUpToTheLock)
{
    signIn("5e1d0002", "right");
    // Each of the first four wrong passwords answers 1001, with failureNum counting 1, 2, 3, 4 and
    // no lock time.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        const FMLoginInfo refused = manager().loginWithUserName("5e1d0002", "wrong");
        EXPECT_EQ(refused.result, 1001);
        EXPECT_EQ(refused.failureNum, attempt);
        EXPECT_EQ(refused.userLockTime, 0);
    }
    // The fifth wrong password switches to 1011 with failureNum 5 and a lock time of 30, and from
    // then on even the right password gets 1011.
    const FMLoginInfo locked = manager().loginWithUserName("5e1d0002", "wrong");
    EXPECT_EQ(locked.result, 1011);
    EXPECT_EQ(locked.failureNum, 5);
    EXPECT_EQ(locked.userLockTime, 30);
    EXPECT_EQ(manager().loginWithUserName("5e1d0002", "right").result, 1011);
}

TEST_F(FMNfcosClientManagerSim, LoginCodesThatDecodeToZeroAreNeitherSuccessNorUnregistered)
{
    // The platform answers the next login with status 0x12A0; the client reports
    // kFMUndecodedStatusId for it, not 0 or 1000.
    business([](SimCardBusiness &b) { b.refuseNext(FM_MSG_LOGIN_1022, 0x12A0); });
    EXPECT_EQ(manager().loginWithUserName("5e1d0005", "pw").result, kFMUndecodedStatusId);

    // A sign-in refusal code of 10 to 15 comes back from the reopening.
    EXPECT_EQ(manager().logout(), 0);
    // Logging out first forces the next login to reopen the session, where the injected sign-in
    // refusal of 12 applies.
    SimCardFaults refusing;
    refusing.refuseSignIn = 12;
    sim.setFaults(refusing);
    EXPECT_EQ(manager().loginWithUserName("5e1d0005", "pw").result, kFMUndecodedStatusId);
    EXPECT_FALSE(session_signed_in());
}

TEST_F(FMNfcosClientManagerSim, LoginArgumentsOutsideTheirLimitsRaiseAndSendNoLogin)
{
    signIn();
    // Counting login requests beforehand lets the last check prove that none of the three bad
    // calls reached the platform.
    const int logins = requestsOf(FM_MSG_LOGIN_1022);
    // An empty name, a 21-character name and a 33-character password are each refused with
    // FM_ERR_BAD_ARGUMENT.
    EXPECT_EQ(raised([] { manager().loginWithUserName("", "pw"); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(raised([] { manager().loginWithUserName(std::string(21, 'u'), "pw"); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(raised([] { manager().loginWithUserName("u", std::string(33, 'p')); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(requestsOf(FM_MSG_LOGIN_1022), logins);
}

TEST_F(FMNfcosClientManagerSim, PasswordChangeNeedsTheSignedInUser)
{
    signIn("5e1d0003", "old");
    // A wrong old password is refused by the platform with 1001. A 33-character new password is
    // refused before sending.
    EXPECT_EQ(raised([] { manager().modifyPassword("wrong", "new"); }), 1001);
    EXPECT_EQ(raised([] { manager().modifyPassword("old", std::string(33, 'n')); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(manager().modifyPassword("old", "new"), 0);
    EXPECT_EQ(manager().loginWithUserName("5e1d0003", "new").result, 0);
    EXPECT_EQ(manager().logout(), 0);
    EXPECT_EQ(manager().curUser(), "");
    // Once signed out, the change answers -1 without raising. The request count of 2 is the
    // wrong-password attempt plus the successful change.
    EXPECT_EQ(manager().modifyPassword("new", "newer"), -1);
    EXPECT_EQ(requestsOf(FM_MSG_MODIFY_PWD_1031), 2);
}

TEST_F(FMNfcosClientManagerSim, PayApplyGivesABankCardPayOrderAndThePaidOrderLoadsWithItsScript)
{
    signIn();
    const FMMainOrder order = manager().applyPayWithAmount(10000, FMPayChannelUnionPay, kAppNo, FMCardAppTypeSptcc);
    EXPECT_EQ(order.amount, 10000);
    EXPECT_EQ(order.state, FMTradeStateUnpaid);
    ASSERT_EQ(order.businessOrders.size(), 1u);
    EXPECT_EQ(order.businessOrders[0].businessOrderType, FMBusinessOrderTypeRecharge);
    // The card number travels as its 16 hexadecimal digits, in a 21-byte field.
    EXPECT_EQ(order.businessOrders[0].cardNo, concat({hex("31 30 30 30 30 30 30 30 30 30 30 30 30 30 30 31"), FMData(5, 0)}));
    ASSERT_EQ(order.payOrders.size(), 1u);
    EXPECT_EQ(order.payOrders[0].channel, FMPayChannelUnionPay);
    EXPECT_FALSE(order.payOrders[0].thirdPayInfo.empty());
    EXPECT_EQ(order.payOrders[0].payUser, "5e1d0001");

    // Not paid yet: nothing to load.
    EXPECT_EQ(raised([&] { manager().rechargeForOrder(order.businessOrders[0].order, kAppNo); }), 1102);
    business([&](SimCardBusiness &b) { EXPECT_TRUE(b.markPaid(order.payOrders[0].thirdPayInfo)); });
    // After markPaid, the order is found by its paid state.
    const auto paid = manager().queryBusinessOrdersStartingFrom(0, 10, FMCardAppTypeSptcc, FMBusinessOrderTypeRecharge,
                                                                FMTradeStatePaid);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].order, order.businessOrders[0].order);

    EXPECT_TRUE(manager().rechargeForOrder(paid[0].order, kAppNo));
    const std::vector<FMData> commands = card->sent();
    // A load sends three APDUs: the select, the initialize-for-load and the credit-for-load.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], kSelectAdf);
    // Bytes 6 to 9 of the initialize-for-load carry the amount: 10000 = 0x2710, giving 00 00 27
    // 10.
    EXPECT_EQ(toVector(std::span(commands[1]).first(10)), hex("80 50 00 02 0B 01 00 00 27 10"));
    EXPECT_EQ(toVector(std::span(commands[2]).first(5)), kCreditForLoad);
    // The card channel is opened for each load and closed after it.
    EXPECT_EQ(card->connects, 2);
    EXPECT_EQ(card->disconnects, 2);

    // After the load, the main order as a whole reads Succeeded.
    EXPECT_EQ(manager().queryMainOrderByNumber(order.id).state, FMTradeStateSucceeded);
    // A loaded order is not loaded twice.
    EXPECT_EQ(raised([&] { manager().rechargeForOrder(paid[0].order, kAppNo); }), 1204);
}

TEST_F(FMNfcosClientManagerSim, LoadThatStopsIsSettledAsUnsolvedOrder)
{
    signIn();
    const FMData order = paidRecharge(5000).businessOrders.at(0).order;
    // The card gives no answer to credit-for-load. The load raises 1107, and the order is then
    // listed with state Unknown.
    card->answer(kCreditForLoad, std::nullopt);
    EXPECT_EQ(raised([&] { manager().rechargeForOrder(order, kAppNo); }), 1107);
    const auto unknown = manager().queryBusinessOrdersStartingFrom(0, 10, 1, 1, FMTradeStateUnknown);
    ASSERT_EQ(unknown.size(), 1u);

    // The card's newest record is this order's load (online sequence 00 01 + 1,
    // 50.00 yuan): it reached the card. The appNo is not used.
    card->answer(hex("00 B2 01 C4"), concat({hex("00 02 00 4E 20 00 00 13 88 02"), FMData(13, 0), hex("90 00")}));
    // Settling the unknown order answers 0 and marks it Succeeded, after the client has read the
    // card's newest record.
    EXPECT_EQ(manager().doUnsolvedOrder(unknown[0].order, {}), 0);
    EXPECT_EQ(manager().queryBusinessOrderByNumber(order).tradeState, FMTradeStateSucceeded);
    const std::vector<FMData> sent = card->sent();
    // 00 B2 01 C4 00 is the record read sent with a trailing zero byte; its presence shows the
    // settlement consulted the card.
    EXPECT_NE(std::find(sent.begin(), sent.end(), hex("00 B2 01 C4 00")), sent.end()) << "the newest record read";
}

TEST_F(FMNfcosClientManagerSim, LoadTheCardRefusesFailsAndLoadsAgainLater)
{
    signIn();
    const FMData order = paidRecharge(5000).businessOrders.at(0).order;
    // A 69 85 refusal of initialize-for-load also raises 1107, but the order is listed as Failed
    // rather than Unknown.
    card->answer(kInitializeForLoad, hex("69 85"));
    EXPECT_EQ(raised([&] { manager().rechargeForOrder(order, kAppNo); }), 1107);
    EXPECT_EQ(manager().queryBusinessOrdersStartingFrom(0, 10, 1, 1, FMTradeStateFailed).size(), 1u);

    // With a normal answer in place, the same failed order loads on a second try.
    card->answer(kInitializeForLoad, hex("00 00 01 F4 00 01 01 00 1A 2B 3C 4D 00 00 00 00 90 00"));
    EXPECT_TRUE(manager().rechargeForOrder(order, kAppNo));
}

TEST_F(FMNfcosClientManagerSim, RefundAndInvoiceFollowTheOrdersState)
{
    signIn();
    const FMMainOrder unloaded = paidRecharge(2000);
    // A paid but unloaded order can be refunded once (0). A repeat gets 1108, and asking for an
    // invoice gets 1115.
    EXPECT_EQ(manager().doRefundForOrder(unloaded.id), 0);
    EXPECT_EQ(manager().queryMainOrderByNumber(unloaded.id).state, FMTradeStateRefundApplied);
    EXPECT_EQ(raised([&] { manager().doRefundForOrder(unloaded.id); }), 1108);
    EXPECT_EQ(raised([&] { manager().getInvoiceTokenForOrder(unloaded.id); }), 1115);

    const FMMainOrder loaded = paidRecharge(3000);
    ASSERT_TRUE(manager().rechargeForOrder(loaded.businessOrders.at(0).order, kAppNo));
    // A loaded order refuses a refund with 1112, but yields a 32-character upper-case hexadecimal
    // invoice token.
    EXPECT_EQ(raised([&] { manager().doRefundForOrder(loaded.id); }), 1112);
    const std::string token = manager().getInvoiceTokenForOrder(loaded.id);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The token is handed out only once; a second request gets 1114 and invoiceStatus becomes 1.
    EXPECT_EQ(raised([&] { manager().getInvoiceTokenForOrder(loaded.id); }), 1114);
    EXPECT_EQ(manager().queryBusinessOrderByNumber(loaded.businessOrders.at(0).order).invoiceStatus, 1);
    // An order number the platform does not know gets 1101.
    EXPECT_EQ(raised([] { manager().getInvoiceTokenForOrder(hex("4D 00")); }), 1101);
}

TEST_F(FMNfcosClientManagerSim, MissingOrOversizedInvoiceTokenRaises)
{
    signIn();
    const FMMainOrder order = paidRecharge(3000);
    ASSERT_TRUE(manager().rechargeForOrder(order.businessOrders.at(0).order, kAppNo));
    // A token of 257 bytes is refused while reading the reply, with FM_ERR_TLV_LENGTH.
    business([](SimCardBusiness &b) { b.invoiceTokenSize = 257; });
    EXPECT_EQ(raised([&] { manager().getInvoiceTokenForOrder(order.id); }), FM_ERR_TLV_LENGTH);

    // A reply with no body raises some negative id. A body without the token's item raises
    // FM_ERR_TLV_NOT_FOUND.
    sim.addHandler(FM_MSG_INVOICE_TOKEN_3062, [](SimCardCall &) { return SimCardReply::done(); });
    EXPECT_LT(raised([&] { manager().getInvoiceTokenForOrder(order.id); }), 0);
    sim.addHandler(FM_MSG_INVOICE_TOKEN_3062, [](SimCardCall &) { return SimCardReply::done(hex("18 01 01")); });
    EXPECT_EQ(raised([&] { manager().getInvoiceTokenForOrder(order.id); }), FM_ERR_TLV_NOT_FOUND);
}

TEST_F(FMNfcosClientManagerSim, ListsTakePagesOfTenAndRefuseWhatTheyCannotHold)
{
    signIn();
    // Eleven unpaid orders with amounts 100, 200, … 1100, so one page of ten leaves exactly one on
    // the next.
    for (int i = 0; i < 11; ++i)
        manager().applyPayWithAmount(100 * (i + 1), FMPayChannelUnionPay, kAppNo, FMCardAppTypeSptcc);

    EXPECT_EQ(manager().queryBusinessOrdersStartingFrom(0, 10, 1, 1, FMTradeStateUnpaid).size(), 10u);
    const auto second = manager().queryBusinessOrdersStartingFrom(10, 10, 1, 1, FMTradeStateUnpaid);
    ASSERT_EQ(second.size(), 1u);
    // The second page, starting at 10, holds only the eleventh order, of amount 1100.
    EXPECT_EQ(second[0].amount, 1100);
    EXPECT_TRUE(manager().queryBusinessOrdersStartingFrom(0, 10, 1, 1, FMTradeStatePaid).empty());
    EXPECT_TRUE(manager().queryBusinessOrdersStartingFrom(0, 10, 1, FMBusinessOrderTypeIssue, FMTradeStateAny).empty());
    EXPECT_EQ(manager().queryMainOrdersStartingFrom(10, 10, 1).size(), 1u);
    EXPECT_EQ(manager().queryPayOrdersStartingFrom(0, 10, 1).size(), 10u);

    // A page size of 5 cannot hold the ten matches and raises FM_ERR_LIST_FULL. The request count
    // is taken after this call.
    EXPECT_EQ(raised([] { manager().queryBusinessOrdersStartingFrom(0, 5, 1, 1, FMTradeStateUnpaid); }), FM_ERR_LIST_FULL);
    const int listQueries = requestsOf(FM_MSG_ORDER_LIST_QUERY_1132);
    // Starts of 5, 250 and -10 are refused before any list request is sent, while a start of 240
    // is sent and finds nothing.
    EXPECT_EQ(raised([] { manager().queryBusinessOrdersStartingFrom(5, 10, 1, 1, 2); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(raised([] { manager().queryBusinessOrdersStartingFrom(250, 10, 1, 1, 2); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(raised([] { manager().queryMainOrdersStartingFrom(-10, 10, 1); }), FM_ERR_BAD_ARGUMENT);
    EXPECT_EQ(requestsOf(FM_MSG_ORDER_LIST_QUERY_1132), listQueries);
    EXPECT_EQ(manager().queryBusinessOrdersStartingFrom(240, 10, 1, 1, 2).size(), 0u);
}

TEST_F(FMNfcosClientManagerSim, CardOpeningPersonalisesOnce)
{
    signIn();
    // An issue order needs no payment: it is created Paid, with no pay orders. Device model Z315
    // comes back as the hex of its characters, 5A333135.
    const FMMainOrder order = manager().applyIssueWithAmount(0, simActivationCode(kSeid), kSeid, 0, "Z315", FMCardAppTypeSptcc);
    ASSERT_EQ(order.businessOrders.size(), 1u);
    const FMBusinessOrder &issue = order.businessOrders[0];
    EXPECT_EQ(issue.businessOrderType, FMBusinessOrderTypeIssue);
    EXPECT_EQ(issue.tradeState, FMTradeStatePaid);
    EXPECT_EQ(issue.seid, kSeid);
    EXPECT_EQ(issue.deviceModel, "5A333135");
    EXPECT_TRUE(order.payOrders.empty());

    // Neither the handle flag nor the patch is sent.
    EXPECT_TRUE(manager().doIssueForOrder(issue.order, 1, kSeid, hex("01 02 03")));
    // The third request from the end is the issue message, compared byte for byte.
    const auto request = sim.requests().at(sim.requests().size() - 3);
    EXPECT_EQ(toVector(std::span(request).first(2)), hex("88 12"));
    EXPECT_EQ(request, concat({hex("88 12 B1 08"), kSeid, hex("B2 01 04 B3 09 A0 00 00 00 03 86 98 07 01 11 08"),
                               issue.order}));
    // The first APDU of an issue selects a different application from the recharge's kSelectAdf,
    // and the issue sends four APDUs in all.
    EXPECT_EQ(card->sent().front(), hex("00 A4 04 00 08 A0 00 00 01 51 00 00 00"));
    EXPECT_EQ(card->sent().size(), 4u);
    // The simulated business records kSeid as issued exactly once.
    business([&](SimCardBusiness &b) { EXPECT_EQ(b.issuedCards, std::vector<std::vector<uint8_t>>{kSeid}); });

    // Personalised already: the platform's 10 40, which the core maps.
    EXPECT_EQ(raised([&] { manager().doIssueForOrder(issue.order, 1, kSeid, {}); }), FM_ERR_STATUS_1040);
    // An empty activation code is refused before anything is sent.
    EXPECT_EQ(raised([] { manager().applyIssueWithAmount(0, {}, kSeid, 0, "Z315", 1); }), FM_ERR_BAD_ARGUMENT);
}

TEST_F(FMNfcosClientManagerSim, MappedAndUnmappedRefusals)
{
    signIn();
    const FMData number = paidRecharge(100).id;
    // Each status is injected as the refund's refusal and paired with the error id the client must
    // raise. The last case is the number that does not decode.
    const std::pair<uint16_t, int32_t> cases[] = {
        {0x1031, FM_ERR_STATUS_1031}, {0x1040, FM_ERR_STATUS_1040}, {0x1044, FM_ERR_STATUS_1044},
        {0x1045, FM_ERR_STATUS_1045}, {0x1106, FM_ERR_STATUS_1106}, {0x1105, 1105}, {0x12A0, kFMUndecodedStatusId},
    };
    for (const auto &[status, errorId] : cases) {
        // The hook refuses only the next refund message, so each loop pass sees its own status.
        business([&, refused = status](SimCardBusiness &b) { b.refuseNext(FM_MSG_REFUND_APPLY_2122, refused); });
        try {
            manager().doRefundForOrder(number);
            // Reached only if the refund did not raise, which fails the test for that status.
            ADD_FAILURE() << std::hex << status;
        } catch (const FMBusinessException &e) {
            EXPECT_EQ(e.errorId(), errorId) << std::hex << status;
            // Only 0x1105 keeps its own message. Every other status, mapped or not, carries the
            // same generic text.
            EXPECT_EQ(e.errorMessage(), status == 0x1105 ? "订单金额不符" : "未知错误") << std::hex << status;
        }
    }
}

TEST_F(FMNfcosClientManagerSim, UserChangeFeedbackAndAppDeletion)
{
    signIn("5e1d0004", "pw");
    FMUserInfo changed;
    changed.userType = 2;
    changed.userName = "5e1d0004";
    changed.password = "pw";
    changed.mail = "a@b.cn";
    changed.certType = 1;
    changed.certNo = "310000";
    // The changed mail and certificate fields are read back from the stored user.
    EXPECT_EQ(manager().modifyUserInfo(changed), 0);
    const FMUserInfo stored = manager().queryUserInfoByName("5e1d0004");
    EXPECT_EQ(stored.mail, "a@b.cn");
    EXPECT_EQ(stored.certType, 1);
    EXPECT_EQ(stored.certNo, "310000");
    // An unknown user name raises 1000.
    EXPECT_EQ(raised([] { manager().queryUserInfoByName("nobody"); }), 1000);

    FMTerminalBackInfo feedback;
    feedback.title = "卡片问题";
    // An infoType of 0xFF reaches the platform as no value at all, as the check on b.feedback
    // shows.
    feedback.infoType = 0xFF;
    feedback.modelNumber = "VT9";
    EXPECT_TRUE(manager().terminalFeedback(feedback));
    feedback.osVersion = std::string(13, '7');
    // A 13-character osVersion is refused before sending, so the platform holds only the first
    // feedback.
    EXPECT_EQ(raised([&] { manager().terminalFeedback(feedback); }), FM_ERR_BAD_ARGUMENT);
    business([](SimCardBusiness &b) {
        ASSERT_EQ(b.feedback.size(), 1u);
        EXPECT_EQ(b.feedback[0].title, "卡片问题");
        EXPECT_FALSE(b.feedback[0].infoType.has_value());
        EXPECT_EQ(b.feedback[0].modelNumber, "VT9");
    });

    EXPECT_EQ(manager().deleteAppWithType(1, hex("C0"), kSeid, "Z315"), 0);
    // Once the card answers 6A 88 to commands starting 80 E4, deleting the app raises 1022.
    card->answer(hex("80 E4"), hex("6A 88"));
    EXPECT_EQ(raised([] { manager().deleteAppWithType(1, {}, kSeid, "Z315"); }), 1022);
}

TEST_F(FMNfcosClientManagerSim, WithoutHandlerTheCardCannotBeReached)
{
    signIn();
    const FMData order = paidRecharge(100).businessOrders.at(0).order;
    manager().setApduHandler(nullptr);
    // With no APDU handler, the load fails at the reader with FM_ERR_READER_CONNECT.
    EXPECT_EQ(raised([&] { manager().rechargeForOrder(order, kAppNo); }), FM_ERR_READER_CONNECT);
}

TEST_F(FMNfcosClientManagerSim, OverlappingCallersWaitForTheOperationBeforeThem)
{
    signIn();
    const FMData order = paidRecharge(100).businessOrders.at(0).order;
    std::promise<void> loading;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The load thread blocks inside its select APDU until release is set, holding its operation
    // open while the query starts.
    card->onCommand = [&, released](const FMData &command) {
        if (command == kSelectAdf) {
            loading.set_value();
            released.wait();
        }
    };
    std::thread recharge([&] { EXPECT_TRUE(manager().rechargeForOrder(order, kAppNo)); });
    // Waiting here ensures the load has reached the card before the query thread is started.
    loading.get_future().wait();

    std::promise<void> queryStarted;
    std::thread query([&] {
        queryStarted.set_value();
        // The query sees the order as Succeeded, so it ran after the load completed.
        EXPECT_EQ(manager().queryBusinessOrdersStartingFrom(0, 10, 1, 1, FMTradeStateSucceeded).size(), 1u);
    });
    // queryStarted only shows that the query thread is running; the request order checked below
    // shows that its query waited.
    queryStarted.get_future().wait();
    release.set_value();
    recharge.join();
    query.join();

    // The list query went out only after the load's script answer.
    const auto requests = sim.requests();
    const auto isCode = [](uint16_t code) {
        return [code](const std::vector<uint8_t> &body) { return body.size() >= 2 && (body[0] << 8 | body[1]) == code; };
    };
    const auto answer = std::find_if(requests.begin(), requests.end(), isCode(FM_MSG_SCRIPT_ANSWER_9001));
    const auto list = std::find_if(requests.rbegin(), requests.rend(), isCode(FM_MSG_ORDER_LIST_QUERY_1132));
    ASSERT_NE(answer, requests.end());
    ASSERT_NE(list, requests.rend());
    // rend() - list - 1 turns the reverse iterator into a forward index: in 10 requests, a list
    // query found first from the back sits at 10 - 0 - 1 = 9.
    EXPECT_GT(requests.rend() - list - 1, answer - requests.begin());
}

} // namespace
