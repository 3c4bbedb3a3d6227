#include "tests/transit/pages/TransitPageFixture.h"

#include "account/pages/MyViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/FixedReachability.h"
#include "platform/ui/PageRoutes.h"
#include "shell/PageRouteTable.h"
#include "tests/account/pages/TableTaps.h"
#include "watchlink/BleCentral.h"

namespace {

// The transit card's road as a user walks it: from the My tab of a VT9
// user to the card page, the opening and a top-up, with every peer real.
class TransitRoad : public TransitPageFixture
{
protected:
    void SetUp() override
    {
        TransitPageFixture::SetUp();
        PageRouteTable::fill(PageRoutes::shared());
        Reachability::setShared(std::make_unique<FixedReachability>(true, true));
        UserDefaults::standardUserDefaults().setObject(
            QVariantMap{{"DeviceModel", "VT9"}, {"FirmVer", "1.0.3"}, {"Mac", "F4A1B2C3D4E5"}},
            PreferenceKeys::CurrentDeviceInfo);
    }

    // The band on and bound, then "我的交通卡" tapped on the My tab.
    void openFromMyTab()
    {
        const SimBand::Config config = bandConfig();
        band = std::make_unique<BandFixture>(config);
        band->bindTo(config.mac);
        band->powerUp(); // the central is made on the band's link
        BleCentral::sharedInstanse().setSyncFinished(true);
        auto *my = new MyViewController;
        nav->pushViewController(my, false);
        TestEnvironment::processEvents();
        tapRow(my->myTableView(), 1, 0);
        page = qobject_cast<MyTrafficCardViewController *>(nav->topViewController());
    }
};

TEST_F(TransitRoad, AnUnopenedCardIsOpenedAndToppedUpWithAHundredYuan)
{
    openFromMyTab();
    ASSERT_NE(page, nullptr) << "the My tab opens the card page";
    ASSERT_NO_FATAL_FAILURE(openCardThroughFeeNotice());

    rechargeNow(0); // 100 yuan, paid through the plugin
    EXPECT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("充值成功")));
    EXPECT_TRUE(waitForBalance(QStringLiteral("100.00元")));
    EXPECT_EQ(payment->started().size(), 1);
    EXPECT_EQ(cardFen(), 10000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kPaid), 0u);

    // A second pass finds nothing to load: the payment is asked for afresh.
    payment->setOutcome(SimulatedPaymentPlugin::Outcome::Cancel);
    rechargeNow(0);
    EXPECT_TRUE(waitForToast(QStringLiteral("支付取消")));
    EXPECT_EQ(payment->started().size(), 2);
    EXPECT_EQ(cardFen(), 10000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
}

} // namespace
