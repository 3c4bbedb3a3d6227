#include "tests/cardclient/CardTestSetup.h"
#include "tests/cardclient/RaisedError.h"
#include "tests/transit/CardLinkFixture.h"

#include "cardclient/FMEnumerations.h"
#include "cardclient/FMNfcosClientManager.h"
#include "cardclient/core/nfcos.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/business/SimCardBusiness.h"

namespace {

FMNfcosClientManager &manager()
{
    return FMNfcosClientManager::sharedInstance();
}

const CardPlatformMaterial &material()
{
    static const CardPlatformMaterial made = CardPlatformMaterial::generate();
    return made;
}

// The card platform in process on a loopback port and the app's card client
// pointed at it, loading onto the in-process band's card through the real
// APDU tunnel. The band's card checks loads under `cardKey`.
class CardLoad : public CardClientTest
{
protected:
    void start(const std::vector<uint8_t> &cardKey)
    {
        SimBand::Config band = CardLinkFixture::issuedBand();
        band.secureElement.loadKey = QByteArray(reinterpret_cast<const char *>(cardKey.data()), qsizetype(cardKey.size()));
        link = std::make_unique<CardLinkFixture>(band);
        ASSERT_TRUE(sim.listen());
        ASSERT_TRUE(sim.writeConfig(dir.path()));
        manager().setConfigurationFiles(dir.file(CardPlatformMaterial::kConfigFileName),
                                        dir.file(CardPlatformMaterial::kKeyFileName));
        manager().setApduHandler(link->handler);
        const FMLoginInfo login = onWorker<FMLoginInfo>([] {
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

    void TearDown() override
    {
        if (link)
            onWorker<bool>([] { return !session_signed_in() || manager().logout() == 0; });
        manager().setApduHandler(nullptr);
        CardClientTest::TearDown();
        sim.stop();
    }

    template <typename T>
    T onWorker(const std::function<T()> &work)
    {
        return link->onWorker<T>(work, 20000);
    }

    // A recharge order of the signed-in user, paid through the payment plugin.
    FMData paidRecharge(int64_t amount)
    {
        appNo = onWorker<FMData>([] { return manager().getAppNo(1).value_or(FMData()); });
        const FMMainOrder order = onWorker<FMMainOrder>(
            [&] { return manager().applyPayWithAmount(amount, FMPayChannelUnionPay, appNo, FMCardAppTypeSptcc); });
        auto state = sim.lockState();
        EXPECT_TRUE(SimCardBusiness::of(sim).markPaid(order.payOrders.at(0).thirdPayInfo));
        return order.businessOrders.at(0).order;
    }

    // The error id the load raised, 0 when it loaded.
    int32_t load(const FMData &order)
    {
        return onWorker<int32_t>([&] {
            return raisedErrorId([&] { EXPECT_TRUE(manager().rechargeForOrder(order, appNo)); });
        });
    }

    int64_t balance()
    {
        return onWorker<int64_t>([] { return manager().getBalance(1); });
    }

    CardPlatformSim sim{material()};
    std::unique_ptr<CardLinkFixture> link;
    FMData appNo;
};

TEST_F(CardLoad, APaidRechargeLoadsOntoTheBandsCardOnceAndTheBalanceShowsIt)
{
    start(material().loadKey);
    ASSERT_EQ(balance(), 10000);
    const FMData order = paidRecharge(2000);
    EXPECT_EQ(load(order), 0);
    EXPECT_EQ(balance(), 12000);
    SimSecureElement &card = link->f.band->secureElement();
    ASSERT_EQ(card.records0018().size(), 1);
    EXPECT_EQ(card.records0018()[0].mid(5, 4).toHex(), "000007d0") << "the amount in the detail record";
    ASSERT_EQ(card.records0007().size(), 1);
    EXPECT_EQ(quint8(card.records0007()[0][0]), 0x03) << "an online recharge in the trade file";
    // The platform knows it loaded: the same order is not loaded again.
    EXPECT_EQ(load(order), 1204);
    EXPECT_EQ(balance(), 12000);
    EXPECT_FALSE(link->handler->isConnect());
}

TEST_F(CardLoad, ACardUnderAnotherKeyRefusesTheMac2AndKeepsItsBalance)
{
    start(std::vector<uint8_t>(16, 0x42));
    const FMData order = paidRecharge(2000);
    EXPECT_EQ(load(order), 1107);
    EXPECT_EQ(balance(), 10000);
    SimSecureElement &card = link->f.band->secureElement();
    EXPECT_TRUE(card.records0018().isEmpty());
    EXPECT_TRUE(card.records0007().isEmpty());
    const auto answers = sim.scriptAnswers();
    ASSERT_FALSE(answers.empty());
    ASSERT_FALSE(answers.back().results.empty());
    EXPECT_EQ(answers.back().results.back().response, (std::vector<uint8_t>{0x93, 0x02}));
    const auto failed = onWorker<std::vector<FMBusinessOrder>>([] {
        return manager().queryBusinessOrdersStartingFrom(0, 10, FMCardAppTypeSptcc, FMBusinessOrderTypeRecharge,
                                                         FMTradeStateFailed);
    });
    EXPECT_EQ(failed.size(), 1u);
}

} // namespace
