#include "tests/transit/pages/TransitPageFixture.h"

#include "platform/ui/Button.h"

namespace {

class TopUp : public TransitPageFixture
{
};

using Outcome = SimulatedPaymentPlugin::Outcome;

// The card client's wait for each reply in the tests whose platform goes: a
// load then waits four times this for its answer, not the app's two minutes.
constexpr int kReplyWaitMs = 2000;

} // namespace

TEST_F(TopUp, OnlyASuccessfulPaymentIsLoadedAndNothingElseIsPaid)
{
    openedCard();
    const struct
    {
        const char *name;
        Outcome outcome;
        QString otherText;
        QString toast;
    } cases[] = {
        {"fail", Outcome::Fail, {}, QStringLiteral("支付失败")},
        {"cancel", Outcome::Cancel, {}, QStringLiteral("支付取消")},
        {"no result", Outcome::NoResult, {}, QStringLiteral("支付取消")},
        {"another text", Outcome::OtherText, QStringLiteral("succeeded"), QStringLiteral("支付失败")},
    };
    int starts = 0;
    for (const auto &c : cases) {
        payment->setOutcome(c.outcome, c.otherText);
        rechargeNow(0);
        EXPECT_TRUE(waitForToast(c.toast)) << c.name;
        EXPECT_EQ(payment->started().size(), ++starts) << c.name;
        EXPECT_EQ(payment->modes().last(), "00");
    }
    // "success" reported without paying: the platform will not load an unpaid order.
    payment->setOutcome(Outcome::SuccessWithoutPaying);
    rechargeNow(0);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] {
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        return hud && hud->mode() == ProgressHUD::Error && hud->status().startsWith(QStringLiteral("异常"));
    }));
    EXPECT_EQ(cardFen(), 0);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kPaid), 0u);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 0u);
}

TEST_F(TopUp, TheNewAmountMayBringTheCardToTheCeilingButNotOver)
{
    openedCard(90000);
    payment->setOutcome(Outcome::Cancel);
    rechargeNow(1); // 900 + 200
    EXPECT_TRUE(waitForHud(ProgressHUD::Error, QStringLiteral("交通卡内金额不能超过1000元")));
    EXPECT_TRUE(payment->started().isEmpty());

    rechargeNow(0); // 900 + 100
    EXPECT_TRUE(waitForToast(QStringLiteral("支付取消")));
    EXPECT_EQ(payment->started().size(), 1);
}

// Earlier paid orders load one by one while the card stays under the
// ceiling; the order that would lift it over stops the pass and stays paid.
struct CeilingCase
{
    const char *name;
    qint64 cardFen;
    std::vector<uint32_t> paidYuan;
    qint64 loadedFen;
};

class TopUpCeiling : public TransitPageFixture, public ::testing::WithParamInterface<CeilingCase>
{
};

TEST_P(TopUpCeiling, AnEarlierPaidOrderThatWouldLiftTheCardOverTheCeilingStopsThePass)
{
    const CeilingCase &c = GetParam();
    openedCard(c.cardFen);
    for (uint32_t yuan : c.paidYuan)
        paidRecharge(yuan);
    rechargeNow(0);
    EXPECT_TRUE(waitForHud(ProgressHUD::Error, QStringLiteral("异常金额大于1000暂无法处理")));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !page->recharegeView(); })) << "the panel is removed";
    EXPECT_TRUE(payment->started().isEmpty());
    EXPECT_EQ(cardFen(), c.cardFen + c.loadedFen);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), size_t(c.loadedFen / 10000));
    EXPECT_EQ(rechargeOrders(SimCardOrders::kPaid), 1u) << "the order stays for a later pass";
}

INSTANTIATE_TEST_SUITE_P(
    Paid, TopUpCeiling,
    ::testing::Values(CeilingCase{"950 with a paid 60", 95000, {60}, 0},
                      CeilingCase{"850 with two paid 100", 85000, {100, 100}, 10000}),
    [](const ::testing::TestParamInfo<CeilingCase> &info) { return info.index == 0 ? "OnePaid60" : "TwoPaid100"; });

TEST_F(TopUp, StepRechargeLoadsOnlyTheLastPaidOrderAndStartsNoPayment)
{
    openedCard();
    paidRecharge(100);
    paidRecharge(200);
    page->flow()->excuteWithCode(TransitCardFlow::TransitStepRecharge);
    EXPECT_TRUE(waitForToast(QStringLiteral("充值成功")));
    EXPECT_EQ(cardFen(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kPaid), 1u) << "the first paid order waits for the next pass";
    EXPECT_TRUE(payment->started().isEmpty());
}

TEST_F(TopUp, AnOrderPaidBeforeTheAppStoppedIsLoadedOnceWhenTheCardPageOpensAgain)
{
    openedCard();
    payment->setOutcome(Outcome::PayAndReportNothing);
    rechargeNow(0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return rechargeOrders(SimCardOrders::kPaid) == 1; }));
    EXPECT_EQ(cardFen(), 0) << "nothing reported, nothing loaded";

    // The app stops: the page and what its flow knew of the order are gone.
    ASSERT_NO_FATAL_FAILURE(reopen());
    // Opening the page loads it, and shows the balance the card has after it,
    // without asking for a payment.
    EXPECT_TRUE(waitForBalance(QStringLiteral("100.00元")));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->flow()->state() == TransitCardFlow::State::Idle; }));
    EXPECT_EQ(cardFen(), 10000);
    EXPECT_FLOAT_EQ(page->flow()->cardBalance(), 100);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kPaid), 0u);
    EXPECT_EQ(payment->started().size(), 1);
    EXPECT_FALSE(page->recharegeView());

    // The next top-up finds nothing left to load and asks for a new payment.
    payment->setOutcome(Outcome::Cancel);
    rechargeNow(0);
    EXPECT_TRUE(waitForToast(QStringLiteral("支付取消")));
    EXPECT_EQ(cardFen(), 10000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(payment->started().size(), 2);
}

TEST_F(TopUp, ThePopoverListOffersTheThreeAmounts)
{
    openedCard();
    QTest::mouseClick(page->roundButton(MyTrafficCardViewController::TransitButtonRecharge), Qt::LeftButton);
    WBRechargeView *panel = page->recharegeView();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->buttonRecharge()->isEnabled());
    EXPECT_FALSE(page->buttonActivate()->isVisible());
    panel->handleShowMoney();
    ASSERT_NE(panel->popoverList(), nullptr);
    EXPECT_EQ(panel->popoverList()->title(), "充值金额");
    ASSERT_EQ(panel->popoverList()->numberOfRows(), 3);
    EXPECT_EQ(panel->popoverList()->rowButton(2)->text(), "500元");
    QTest::mouseClick(panel->popoverList()->rowButton(2), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_EQ(panel->buttonMoney()->text(), "500");
    EXPECT_TRUE(panel->buttonRecharge()->isEnabled());

    QTest::mouseClick(panel->buttonCancel(), Qt::LeftButton);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !page->recharegeView(); }));
    EXPECT_FALSE(page->buttonActivate()->isVisible()) << "the activate button stays hidden";
}

TEST_F(TopUp, AnAmountSheetOpenedDuringALoadLeavesWithItsPanel)
{
    openedCard();
    // The progress HUD lets taps through: the user opens the amount sheet of
    // the panel while the paid order is being loaded onto the card.
    QPointer<WBRechargeView> panel = panelWithAmount(0);
    ASSERT_NE(panel, nullptr);
    QPointer<PopoverListView> sheet;
    bool opened = false;
    QPoint rowAt;
    band->band->config().onCardCommand = [&](const QByteArray &apdu) {
        if (opened || !apdu.toHex().startsWith("805000") || page->flow()->state() != TransitCardFlow::State::Loading)
            return;
        QTest::mousePress(panel->buttonMoney(), Qt::LeftButton);
        QTest::mouseRelease(panel->buttonMoney(), Qt::LeftButton);
        sheet = panel->popoverList();
        opened = sheet && sheet->isVisible();
        if (opened)
            rowAt = sheet->rowButton(1)->mapTo(window, sheet->rowButton(1)->rect().center());
    };
    QTest::mouseClick(panel->buttonRecharge(), Qt::LeftButton);
    ASSERT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("充值成功")));
    band->band->config().onCardCommand = nullptr;
    ASSERT_TRUE(opened);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !panel; })) << "a load that succeeded removes the panel";
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !sheet; })) << "the panel's sheet went with it";
    // The user's next tap, on the row "200元" the sheet showed, reaches the card page.
    QWidget *under = window->childAt(rowAt);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, rowAt));
    EXPECT_TRUE(waitForBalance(QStringLiteral("100.00元")));
    EXPECT_EQ(cardFen(), 10000);
    EXPECT_EQ(payment->started().size(), 1);
}

TEST_F(TopUp, ANowPressedDuringALoadIsRefusedAndNoSecondPaymentFollows)
{
    openedCard();
    WBRechargeView *panel = panelWithAmount(0);
    ASSERT_NE(panel, nullptr);
    QString hudAfterPress;
    bool pressed = false;
    band->band->config().onCardCommand = [&](const QByteArray &apdu) {
        if (pressed || !apdu.toHex().startsWith("805000") || page->flow()->state() != TransitCardFlow::State::Loading)
            return;
        pressed = true;
        QTest::mouseClick(panel->buttonRecharge(), Qt::LeftButton);
        hudAfterPress = ProgressHUD::forWindow(window)->status();
    };
    QTest::mouseClick(panel->buttonRecharge(), Qt::LeftButton);
    ASSERT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("充值成功")));
    band->band->config().onCardCommand = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(hudAfterPress.toStdString(), "支付完成,正在给卡充值,请勿退出") << "the HUD goes on telling what runs";
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->flow()->state() == TransitCardFlow::State::Idle; }));
    EXPECT_TRUE(waitForBalance(QStringLiteral("100.00元")));
    EXPECT_EQ(payment->started().size(), 1);
    EXPECT_EQ(cardFen(), 10000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
}

// Where the platform's answer to a load is lost, and what the card holds then.
struct LostAnswerCase
{
    const char *name;
    const char *apduHead; // the card command as which the platform goes
    bool silent;          // the platform stops answering (else its link is cut)
    qint64 cardFenAfter;  // the card's balance when the load has ended unknown
};

class TopUpLostAnswer : public TransitPageFixture, public ::testing::WithParamInterface<LostAnswerCase>
{
};

// A load whose answer never comes says so in words the user can act on and
// shows the balance the card holds; the next opening of the card page loads
// what is not on the card, once, and the page and the card agree.
TEST_P(TopUpLostAnswer, ALoadWhoseEndIsNotKnownSaysSoAndShowsTheCardsBalance)
{
    const LostAnswerCase &c = GetParam();
    openedCard(80000);
    TransitCardClient::shared().setReplyTimeoutForTesting(kReplyWaitMs);
    platformGoesAt(c.apduHead, c.silent);
    rechargeNow(0);
    ASSERT_TRUE(waitForHud(ProgressHUD::Error, TransitCardFlow::kLoadEndUnknownText, 30000));
    EXPECT_TRUE(platformGone);
    EXPECT_EQ(cardFen(), c.cardFenAfter);
    EXPECT_TRUE(waitForBalance(TransitCardTools::balanceText(TransitCardTools::yuanOf(c.cardFenAfter))))
        << balanceText().toStdString();
    EXPECT_EQ(payment->started().size(), 1);

    platformBack();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_TRUE(waitForBalance(QStringLiteral("900.00元"))) << balanceText().toStdString();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->flow()->state() == TransitCardFlow::State::Idle; }));
    EXPECT_EQ(cardFen(), 90000);
    EXPECT_FLOAT_EQ(page->flow()->cardBalance(), 900);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(unsettledRecharges(), 0u);
    EXPECT_EQ(payment->started().size(), 1);
}

// The pass before a top-up loads an earlier paid order and its answer is
// lost: the same words, the card's balance, and no payment asked for.
TEST_F(TopUp, AnEarlierOrderWhoseLoadIsNotAnsweredIsNotLoadedAgainAndStartsNoPayment)
{
    openedCard(80000);
    paidRecharge(100);
    TransitCardClient::shared().setReplyTimeoutForTesting(kReplyWaitMs);
    platformGoesAt("8052", true);
    rechargeNow(0);
    ASSERT_TRUE(waitForHud(ProgressHUD::Error, TransitCardFlow::kLoadEndUnknownText, 30000));
    EXPECT_TRUE(waitForBalance(QStringLiteral("900.00元"))) << balanceText().toStdString();
    EXPECT_TRUE(payment->started().isEmpty());

    platformBack();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_TRUE(waitForBalance(QStringLiteral("900.00元"))) << balanceText().toStdString();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->flow()->state() == TransitCardFlow::State::Idle; }));
    EXPECT_EQ(cardFen(), 90000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(unsettledRecharges(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, TopUpLostAnswer,
    ::testing::Values(LostAnswerCase{"PlatformSilentOnceTheCardIsLoaded", "8052", true, 90000},
                      LostAnswerCase{"PlatformCutAsTheCardIsLoaded", "8052", false, 90000},
                      LostAnswerCase{"PlatformCutBeforeTheCardIsLoaded", "805000", false, 80000}),
    [](const ::testing::TestParamInfo<LostAnswerCase> &info) { return std::string(info.param.name); });
