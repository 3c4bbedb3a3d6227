#include "tests/transit/pages/TransitPageFixture.h"

#include "platform/ui/Button.h"

namespace {

class TopUp : public TransitPageFixture
{
};

using Outcome = SimulatedPaymentPlugin::Outcome;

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

TEST_F(TopUp, AnEarlierPaidOrderThatWouldLiftTheCardOverTheCeilingStopsThePass)
{
    openedCard(95000);
    paidRecharge(60);
    rechargeNow(0);
    EXPECT_TRUE(waitForHud(ProgressHUD::Error, QStringLiteral("异常金额大于1000暂无法处理")));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !page->recharegeView(); })) << "the panel is removed";
    EXPECT_TRUE(payment->started().isEmpty());
    EXPECT_EQ(rechargeOrders(SimCardOrders::kPaid), 1u) << "the order stays for a later pass";
    EXPECT_EQ(cardFen(), 95000);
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
