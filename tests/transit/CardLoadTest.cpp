/*
 * Loads paid recharge orders onto the simulated band's card through the card platform rig. Each
 * test first calls start, which signs in and registers the user when needed. paidRecharge creates
 * an order and marks it paid on the simulated business. load then runs the recharge on the worker
 * thread and returns the error it raised. The tests check the card's balance and files, what the
 * platform records, and that a repeated or refused load changes nothing.
 */
#include "tests/cardclient/RaisedError.h"
#include "tests/transit/CardPlatformRig.h"

#include "cardclient/FMEnumerations.h"

namespace {

// A platform user signed in, loading onto the band's card.
class CardLoad : public CardPlatformRig
{
protected:
    void start(const std::vector<uint8_t> &cardKey)
    {
        // The rig comes up first with the card under cardKey, since the sign-in below runs on its
        // worker against its platform.
        CardPlatformRig::start(cardKey);
        const FMLoginInfo login = onWorker<FMLoginInfo>([] {
            // A first sign-in that returns 1000 registers the user and signs in again; any other
            // result goes straight to the assertion.
            if (manager().loginWithUserName("5e1d0001", "pw").result == 1000) {
                FMUserInfo user;
                user.userType = 2;
                user.userName = "5e1d0001";
                user.password = "pw";
                manager().registerUser(user);
            }
            return manager().loginWithUserName("5e1d0001", "pw");
        });
        ASSERT_EQ(login.result, 0);
    }

    // A recharge order of the signed-in user, paid through the payment plugin.
    FMData paidRecharge(int64_t amount)
    {
        // appNo is kept in the fixture for load, so paidRecharge must run before load.
        appNo = onWorker<FMData>([] { return manager().getAppNo(1).value_or(FMData()); });
        const FMMainOrder order = onWorker<FMMainOrder>(
            [&] { return manager().applyPayWithAmount(amount, FMPayChannelUnionPay, appNo, FMCardAppTypeSptcc); });
        // Paid on the simulated platform as the payment plugin would pay it; the returned bytes
        // are the business order that load takes.
        business([&](SimCardBusiness &b) { EXPECT_TRUE(b.markPaid(order.payOrders.at(0).thirdPayInfo)); });
        return order.businessOrders.at(0).order;
    }

    // The error id the load raised, 0 when it loaded.
    int32_t load(const FMData &order)
    {
        // rechargeForOrder runs on the worker as the card client runs it, and raisedErrorId turns
        // what it raised into an id.
        return onWorker<int32_t>([&] {
            return raisedErrorId([&] { EXPECT_TRUE(manager().rechargeForOrder(order, appNo)); });
        });
    }

    FMData appNo;
};

TEST_F(CardLoad, APaidRechargeLoadsOntoTheBandsCardOnceAndTheBalanceShowsIt)
{
    start(material().loadKey);
    ASSERT_EQ(balance(), 10000);
    const FMData order = paidRecharge(2000);
    EXPECT_EQ(load(order), 0);
    EXPECT_EQ(balance(), 12000);
    SimSecureElement &card = CardPlatformRig::card();
    ASSERT_EQ(card.records0018().size(), 1);
    // 2000 is 0x7d0, so the amount reads as the four bytes 000007d0 from offset 5.
    EXPECT_EQ(card.records0018()[0].mid(5, 4).toHex(), "000007d0") << "the amount in the detail record";
    ASSERT_EQ(card.records0007().size(), 1);
    EXPECT_EQ(quint8(card.records0007()[0][0]), 0x03) << "an online recharge in the trade file";
    // The platform knows it loaded: the same order is not loaded again.
    EXPECT_EQ(load(order), 1204);
    EXPECT_EQ(balance(), 12000);
    // After the load, the handler no longer holds its link to the card.
    EXPECT_FALSE(link->handler->isConnect());
}

TEST_F(CardLoad, ACardUnderAnotherKeyRefusesTheMac2AndKeepsItsBalance)
{
    // The card gets sixteen 0x42 bytes as its key instead of material().loadKey.
    start(std::vector<uint8_t>(16, 0x42));
    const FMData order = paidRecharge(2000);
    EXPECT_EQ(load(order), 1107);
    EXPECT_EQ(balance(), 10000);
    SimSecureElement &card = CardPlatformRig::card();
    EXPECT_TRUE(card.records0018().isEmpty());
    EXPECT_TRUE(card.records0007().isEmpty());
    const auto answers = sim.scriptAnswers();
    ASSERT_FALSE(answers.empty());
    ASSERT_FALSE(answers.back().results.empty());
    // The last script's final answer is the card's 93 02 status, refusing the MAC2.
    EXPECT_EQ(answers.back().results.back().response, (std::vector<uint8_t>{0x93, 0x02}));
    // The platform keeps the refused load as one failed recharge order.
    const auto failed = onWorker<std::vector<FMBusinessOrder>>([] {
        return manager().queryBusinessOrdersStartingFrom(0, 10, FMCardAppTypeSptcc, FMBusinessOrderTypeRecharge,
                                                         FMTradeStateFailed);
    });
    EXPECT_EQ(failed.size(), 1u);
}

} // namespace
