#include "tests/transit/CardFlowFixture.h"

namespace {

// Where a top-up's load is cut, and what cuts it.
enum class Cut {
    AfterPaymentResult,      // the app ends with the payment's result: no load starts
    LinkBeforeFirstRound,    // the band goes as INITIALIZE FOR LOAD arrives
    LinkBetweenRounds,       // ... as CREDIT FOR LOAD arrives, before the card sees it
    LinkInsideSecondRound,   // ... once the card carried out CREDIT FOR LOAD, its answer lost
    PlatformBetweenRounds,   // the card platform's link ends as the card gets INITIALIZE FOR LOAD
    PlatformInsideSecondRound, // ... as the card gets CREDIT FOR LOAD
};

struct MoneyCase
{
    const char *name;
    Cut cut;
    bool loadedBefore; // the card holds an earlier load
};

const QByteArray kInitialize = QByteArray::fromHex("805000");
const QByteArray kCredit = QByteArray::fromHex("8052");

// A top-up cut at one moment of its load, the app ended there, then one press
// of "立即充值" after the app started again: every paid order ends on the
// card exactly once, and the balance shown is the card's.
class Money : public CardFlowFixture, public ::testing::WithParamInterface<MoneyCase>
{
protected:
    void arm(Cut cut)
    {
        SimBand::Config &band = link->f.band->config();
        switch (cut) {
        case Cut::AfterPaymentResult: break;
        case Cut::LinkBeforeFirstRound: band.cardDropOnCommand = kInitialize; break;
        case Cut::LinkBetweenRounds: band.cardDropOnCommand = kCredit; break;
        case Cut::LinkInsideSecondRound: band.cardDropAfterCommand = kCredit; break;
        case Cut::PlatformBetweenRounds: stopPlatformOn(kInitialize); break;
        case Cut::PlatformInsideSecondRound: stopPlatformOn(kCredit); break;
        }
    }

    void stopPlatformOn(const QByteArray &head)
    {
        link->f.band->config().onCardCommand = [this, head](const QByteArray &apdu) {
            if (apdu.startsWith(head) && !platformCut) {
                platformCut = true;
                sim.dropConnections();
            }
        };
    }

    // The app starts again: the band and the platform are there.
    void restart()
    {
        SimBand::Config &band = link->f.band->config();
        band.cardDropOnCommand.clear();
        band.cardDropAfterCommand.clear();
        band.onCardCommand = nullptr;
        if (!link->f.band->isConnected()) {
            const int connects = link->f.posted.value(NotificationNames::CardConnect);
            link->f.powerUpAgain();
            link->f.central().startScan();
            ASSERT_TRUE(link->f.waitFor(NotificationNames::CardConnect, connects + 1));
        }
        flow = std::make_unique<TransitCardFlow>();
        record();
    }

    // The sum of the card's loaded orders, fen, and the orders in any other
    // state a paid order can be in.
    int64_t succeededFen()
    {
        int64_t sum = 0;
        business([&](SimCardBusiness &b) {
            for (const auto &[main, order] : b.orders.businessOrders(kSeidHex, SimCardOrders::kSucceeded, 1, 1)) {
                (void)main;
                sum += order->amount;
            }
        });
        return sum;
    }
    size_t unsettled()
    {
        return rechargeOrders(SimCardOrders::kPaid) + rechargeOrders(SimCardOrders::kFailed)
               + rechargeOrders(SimCardOrders::kUnknown);
    }

    // A top-up (after a loaded one when the case says so) cut where the
    // case says, the app ended there and started again. `paidFen`: the
    // money paid for the orders.
    void cutTopUp(const MoneyCase &c, int64_t &paidFen)
    {
        const int64_t startFen = card().balance();
        showBalance();
        if (c.loadedBefore) {
            payTopUp(100);
            ran([&] { flow->paymentResult(QStringLiteral("success")); });
            ASSERT_EQ(card().balance(), startFen + 10000);
            paidFen += 10000;
        }
        payTopUp(200);
        paidFen += 20000;
        arm(c.cut);
        if (c.cut != Cut::AfterPaymentResult)
            ran([&] { flow->paymentResult(QStringLiteral("success")); });

        // The app ends where the load was cut.
        flow.reset();
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }, 20000));
        ASSERT_NO_FATAL_FAILURE(restart());
    }

    bool platformCut = false;
};

TEST_P(Money, AfterOneRecoveryPressEveryPaidOrderIsOnTheCardOnce)
{
    const int64_t startFen = card().balance();
    int64_t paidFen = 0;
    ASSERT_NO_FATAL_FAILURE(cutTopUp(GetParam(), paidFen));

    ran([&] { flow->refreshBalance(); });
    transaction.clear();
    const QStringList pass = ran([&] { flow->getExceptionOrders(100); });
    EXPECT_FALSE(transaction.isEmpty()) << "the new top-up goes on to its payment: " << pass.join(" | ").toStdString();
    EXPECT_EQ(card().balance(), startFen + paidFen) << pass.join(" | ").toStdString();
    EXPECT_EQ(succeededFen(), paidFen);
    EXPECT_EQ(unsettled(), 0u);
    EXPECT_EQ(shownYuan, float(card().balance()) / 100);
}

// The same cuts with the card page opened again and nothing pressed: the
// opening settles and loads what the cut left, and starts no payment.
TEST_P(Money, AfterTheCardPageOpensAgainEveryPaidOrderIsOnTheCardOnce)
{
    const int64_t startFen = card().balance();
    int64_t paidFen = 0;
    ASSERT_NO_FATAL_FAILURE(cutTopUp(GetParam(), paidFen));
    business([](SimCardBusiness &b) {
        const SimCardOrders::Bytes seid = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
        SimCardOrders::setAll(b.orders.applyIssue(kSeidHex, 0, 3, 1, seid, "Z315", b.now()), SimCardOrders::kSucceeded);
    });

    transaction.clear();
    const QStringList opening = ran([&] { flow->queryStatus(); });
    EXPECT_EQ(flow->mcardStatus(), TransitCardFlow::TransitCardStatusOpened);
    EXPECT_TRUE(transaction.isEmpty()) << "no payment is asked for";
    EXPECT_EQ(card().balance(), startFen + paidFen) << opening.join(" | ").toStdString();
    EXPECT_EQ(succeededFen(), paidFen);
    EXPECT_EQ(unsettled(), 0u);
    EXPECT_EQ(shownYuan, float(card().balance()) / 100);
}

INSTANTIATE_TEST_SUITE_P(
    CutPoints, Money,
    ::testing::Values(MoneyCase{"AfterPaymentResultNewCard", Cut::AfterPaymentResult, false},
                      MoneyCase{"AfterPaymentResultLoadedCard", Cut::AfterPaymentResult, true},
                      MoneyCase{"LinkBeforeFirstRoundNewCard", Cut::LinkBeforeFirstRound, false},
                      MoneyCase{"LinkBeforeFirstRoundLoadedCard", Cut::LinkBeforeFirstRound, true},
                      MoneyCase{"LinkBetweenRoundsNewCard", Cut::LinkBetweenRounds, false},
                      MoneyCase{"LinkBetweenRoundsLoadedCard", Cut::LinkBetweenRounds, true},
                      MoneyCase{"LinkInsideSecondRoundNewCard", Cut::LinkInsideSecondRound, false},
                      MoneyCase{"LinkInsideSecondRoundLoadedCard", Cut::LinkInsideSecondRound, true},
                      MoneyCase{"PlatformBetweenRoundsNewCard", Cut::PlatformBetweenRounds, false},
                      MoneyCase{"PlatformBetweenRoundsLoadedCard", Cut::PlatformBetweenRounds, true},
                      MoneyCase{"PlatformInsideSecondRoundNewCard", Cut::PlatformInsideSecondRound, false},
                      MoneyCase{"PlatformInsideSecondRoundLoadedCard", Cut::PlatformInsideSecondRound, true}),
    [](const ::testing::TestParamInfo<MoneyCase> &info) { return std::string(info.param.name); });

} // namespace
