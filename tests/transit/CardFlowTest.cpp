#include "tests/transit/CardFlowFixture.h"

namespace {

class CardFlow : public CardFlowFixture
{
};

TEST_F(CardFlow, AStepStartedDuringALoadWaitsItsTurnAndTheLoadEndsWhole)
{
    showBalance();
    paidRecharge(100);
    // Another page's step while the load holds the card client (the card
    // page coming back during a record page's load), asked for as the load's
    // first round reaches the card: the window's thread goes on serving the
    // load's APDUs, and the step runs after the load.
    TransitCardFlow other;
    float otherYuan = -1;
    QObject::connect(&other, &TransitCardFlow::balanceShown, [&](float yuan) { otherYuan = yuan; });
    link->f.band->config().onCardCommand = [&](const QByteArray &apdu) {
        if (apdu.toHex().startsWith(kInitializeForLoad))
            other.refreshBalance();
    };
    flow->getExceptionOrders(100);
    EXPECT_TRUE(waitShown(QStringLiteral("(ok) 订单处理成功")));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return otherYuan == 200; }, 20000)) << otherYuan;
    EXPECT_FALSE(shown.contains(QStringLiteral("(error) 订单处理失败")));
    EXPECT_EQ(card().balance(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    link->f.band->config().onCardCommand = nullptr;
}

TEST_F(CardFlow, AFailedSignInStopsEachStepWithItsOwnMessage)
{
    // The card's user has another password now: every sign-in fails.
    business([](SimCardBusiness &b) {
        SimCardUsers::User user = *b.users.find(kSeidHex);
        user.password = "another";
        b.users.add(kSeidHex, user);
    });
    // The balance refresh signs in once and ends without a word.
    EXPECT_EQ(ran([&] { flow->refreshBalance(); }), QStringList());
    EXPECT_EQ(flow->savedSeidString(), kSeidHex);
    const QStringList loginFailed{"(error) 服务异常-登录失败"};
    const struct
    {
        const char *name;
        std::function<void()> ask;
    } cases[] = {
        {"status query", [&] { flow->queryStatus(); }},
        {"pass before a top-up", [&] { flow->getExceptionOrders(100); }},
        {"load after a payment", [&] { flow->paymentResult(QStringLiteral("success")); }},
        {"opening", [&] { flow->excuteWithCode(TransitCardFlow::TransitStepOpenCard); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen = ran(c.ask);
        seen.removeAll(QStringLiteral("(hud) 支付完成,正在给卡充值,请勿退出"));
        EXPECT_EQ(seen, loginFailed);
    }
    EXPECT_EQ(flow->mcardStatus(), TransitCardFlow::StatusUnknown) << "the query ended before judging the card";
    EXPECT_EQ(card().balance(), 10000);
}

TEST_F(CardFlow, APaidOrderIsLoadedOnceAndTheNewBalanceShown)
{
    showBalance();
    payTopUp(100);
    const QStringList loaded = ran([&] { flow->paymentResult(QStringLiteral("success")); });
    EXPECT_TRUE(loaded.contains(QStringLiteral("(ok) 充值成功"))) << loaded.join(" | ").toStdString();
    EXPECT_EQ(loaded.last(), QStringLiteral("(balance) 200.00")) << "step 88 follows the load";
    EXPECT_EQ(card().balance(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);

    // The plugin reports the same payment again: the platform loads nothing twice.
    const QStringList again = ran([&] { flow->paymentResult(QStringLiteral("success")); });
    EXPECT_FALSE(again.contains(QStringLiteral("(ok) 充值成功")));
    EXPECT_EQ(card().balance(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
}

TEST_F(CardFlow, ACardThatRefusesTheLoadKeepsItsBalanceAndTheOrderFails)
{
    showBalance();
    payTopUp(100);
    card().config().loadKey = QByteArray(16, '\x42');
    const QStringList refused = ran([&] { flow->paymentResult(QStringLiteral("success")); });
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_TRUE(refused.last().startsWith(QStringLiteral("(error) 异常"))) << refused.join(" | ").toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("(ok) 充值成功")));
    EXPECT_EQ(card().balance(), 10000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kFailed), 1u);
}

TEST_F(CardFlow, ALinkLostMidLoadEndsTheLoadAndTheNextPassLoadsTheOrderOnce)
{
    showBalance();
    payTopUp(100);
    // The band goes as the load's second round reaches it.
    link->f.band->config().cardDropOnCommand = QByteArray::fromHex("8052");
    const QStringList cut = ran([&] { flow->paymentResult(QStringLiteral("success")); });
    EXPECT_FALSE(cut.contains(QStringLiteral("(ok) 充值成功"))) << cut.join(" | ").toStdString();
    EXPECT_EQ(card().balance(), 10000);

    // The band is back and the user presses "立即充值" again.
    link->f.band->config().cardDropOnCommand.clear();
    const int connects = link->f.posted.value(NotificationNames::CardConnect);
    link->f.powerUpAgain();
    link->f.central().startScan();
    ASSERT_TRUE(link->f.waitFor(NotificationNames::CardConnect, connects + 1));
    showBalance();
    const QStringList recovered = ran([&] { flow->getExceptionOrders(100); });
    EXPECT_TRUE(recovered.contains(QStringLiteral("(ok) 订单处理成功"))) << recovered.join(" | ").toStdString();
    EXPECT_EQ(card().balance(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(shownYuan, 200);
}

TEST_F(CardFlow, ATopUpPressedWhileAnotherIsUnderWayIsRefusedAndNoSecondPaymentFollows)
{
    showBalance();
    paidRecharge(100); // the pass has an earlier order to load
    int payments = 0;
    QObject::connect(flow.get(), &TransitCardFlow::paymentStartRequested, [&] { ++payments; });
    // "立即充值" pressed again as each load reaches the card (the pass's, then
    // the paid order's), and once while the payment plugin has the order;
    // a balance refresh asked for during the load still waits its turn.
    QList<TransitCardFlow::State> refusedIn;
    auto pressAgain = [&] {
        refusedIn << flow->state();
        EXPECT_FALSE(flow->getExceptionOrders(100)) << int(flow->state());
    };
    link->f.band->config().onCardCommand = [&](const QByteArray &apdu) {
        if (!apdu.toHex().startsWith(kInitializeForLoad))
            return;
        pressAgain();
        if (flow->state() == TransitCardFlow::State::Loading)
            flow->refreshBalance();
    };
    ASSERT_TRUE(flow->getExceptionOrders(100));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow->state() == TransitCardFlow::State::AwaitingPayment; }, 20000))
        << shown.join(" | ").toStdString();
    pressAgain();
    business([&](SimCardBusiness &b) { EXPECT_TRUE(b.markPaid(transaction.toStdString())); });
    const QStringList loaded = ran([&] { flow->paymentResult(QStringLiteral("success")); });
    link->f.band->config().onCardCommand = nullptr;

    using S = TransitCardFlow::State;
    EXPECT_EQ(refusedIn, (QList<S>{S::SettlingOrders, S::AwaitingPayment, S::Loading}));
    EXPECT_EQ(flow->state(), S::Idle) << "no second payment waits";
    EXPECT_EQ(payments, 1);
    EXPECT_TRUE(loaded.contains(QStringLiteral("(ok) 充值成功"))) << loaded.join(" | ").toStdString();
    EXPECT_EQ(loaded.filter(QStringLiteral("(balance) 300.00")).size(), 2) << "step 88, then the refresh";
    EXPECT_EQ(card().balance(), 30000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 2u);
    // Once the top-up has ended, the next press starts one.
    ran([&] { EXPECT_TRUE(flow->getExceptionOrders(100)); });
    EXPECT_EQ(payments, 2);
    // A plugin that could not start never answers: the flow waits for it no more.
    flow->paymentNotStarted();
    EXPECT_EQ(flow->state(), S::Idle);
    ran([&] { EXPECT_TRUE(flow->getExceptionOrders(100)); });
    EXPECT_EQ(payments, 3);
}

TEST_F(CardFlow, AnUnknownOrderSettledAsNotLoadedIsLoadedInTheSamePass)
{
    showBalance();
    payTopUp(100);
    ran([&] { flow->paymentResult(std::nullopt); }); // the plugin's page went without a word
    // The load was cut with its outcome unknown; the card holds no load of it.
    business([&](SimCardBusiness &b) {
        auto orders = b.orders.businessOrders(kSeidHex, SimCardOrders::kPaid, 1, 1);
        ASSERT_EQ(orders.size(), 1u);
        auto [main, order] = b.orders.businessOrder(kSeidHex, SimCardOrders::Bytes(orders[0].second->number.begin(),
                                                                                   orders[0].second->number.end()));
        SimCardOrders::settle(*main, *order, SimCardOrders::kUnknown);
    });
    transaction.clear();
    flow->getExceptionOrders(100);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !transaction.isEmpty(); }, 20000)) << shown.join(" | ").toStdString();
    EXPECT_EQ(card().balance(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kFailed), 0u);
    EXPECT_EQ(shownYuan, 200);
}

} // namespace
