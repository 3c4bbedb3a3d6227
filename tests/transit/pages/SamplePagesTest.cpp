/*
 * Opens pages that no control in the app leads to, each on a navigation stack in a shown phone
 * window, and checks what they show. The fixture's `open` makes the page the root of a new
 * navigation controller, sets it on the window and waits until the window has appeared. The trade
 * query page should fill ten rows from built-in texts. The sample top-up page should enable its
 * button only after an amount is chosen from the popover, and pressing it should open nothing.
 */
#include "tests/support/ShownWindow.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverListView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableViewCell.h"
#include "transit/pages/TradeQueryCell.h"
#include "transit/pages/TrafficRechargeViewController.h"
#include "transit/pages/TrafficTradeQueryController.h"
#include "transit/pages/TransitAmountBar.h"
#include "transit/pages/TransitCardHeader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page no control opens, on a navigation stack in a shown phone window.
class SamplePages : public testing::Test
{
protected:
    // The window is deleted at the end of each test. The page and the navigation controller are
    // given to it and are not deleted here.
    ~SamplePages() override { delete window; }

    void open(ViewController *page)
    {
        nav = new NavigationController(page);
        window->setRootViewController(nav);
        // An ASSERT inside a void helper only leaves `open`; the calling test goes on after a
        // failure.
        ASSERT_TRUE(showUntilAppeared(window));
    }

    AppWindow *window = new AppWindow;
    NavigationController *nav = nullptr;
};

TEST_F(SamplePages, TheTradeQueryPageShowsTenRowsNothingFills)
{
    auto *page = new TrafficTradeQueryController;
    open(page);
    EXPECT_EQ(page->title(), "交易查询");
    // The bar tint is given as float RGB components and must equal them exactly.
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor::fromRgbF(0.85f, 0.23f, 0.10f));
    EXPECT_EQ(nav->navigationBar()->titleColor(), QColor(Qt::white));
    TableView *table = page->tableView();
    // Ten rows exist even though no data source fills them.
    EXPECT_EQ(table->numberOfRows(0), 10);
    auto *first = qobject_cast<TradeQueryCell *>(table->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->reuseIdentifier(), "TradeQueryReuse");
    EXPECT_EQ(first->height(), 80);
    // The texts the row is built with.
    EXPECT_EQ(first->labelRecharge()->text(), "充值1000.00元");
    // This sample text uses a colon and no 元, unlike a row configured from a card record.
    EXPECT_EQ(first->balanceLabel()->text(), "余额:1000.00");
}

TEST_F(SamplePages, TheSampleTopUpEnablesItsButtonOnceAnAmountIsPickedAndTheButtonDoesNothing)
{
    auto *page = new TrafficRechargeViewController;
    open(page);
    EXPECT_EQ(page->title(), "空中充值");
    EXPECT_EQ(page->header()->cardIDLabel()->text(), "卡面号 U26342891000");
    EXPECT_EQ(page->header()->balanceLabel()->text(), TransitCardHeader::balanceHtml(1000));
    // The amount sits between markup tags in the balance HTML.
    EXPECT_TRUE(page->header()->balanceLabel()->text().contains(">1000.00<"));
    TableView *table = page->tableView();
    ASSERT_EQ(table->numberOfRows(0), 3);
    const QStringList titles = {"充值单位", "充值卡号", "卡主"};
    for (int row = 0; row < 3; ++row) {
        TableViewCell *cell = table->cellForRow(IndexPath{0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), titles[row]);
        // All three rows show the same detail text.
        EXPECT_EQ(cell->detailTextLabel()->text(), "上海交通卡");
    }

    Button *recharge = page->buttonRecharge();
    EXPECT_FALSE(recharge->isEnabled());
    // With no amount chosen, the button is disabled and shows its inactive image.
    EXPECT_EQ(recharge->backgroundImage(), "traffic_rechargeUnactive_icon");
    EXPECT_EQ(page->amountBar()->chosenAmount(), 0);
    // Tapping the amount button opens a four-row popover; row 3 is 100元.
    QTest::mouseClick(page->amountBar()->buttonMoney(), Qt::LeftButton);
    PopoverListView *list = page->popoverList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numberOfRows(), 4);
    EXPECT_EQ(list->rowButton(3)->text(), "100元");
    list->rowButton(2)->click();
    // Choosing row 2 puts the bare number on the amount button and gives the recharge button its
    // normal and selected images.
    EXPECT_EQ(page->amountBar()->buttonMoney()->text(), "50");
    EXPECT_TRUE(recharge->isEnabled());
    EXPECT_EQ(recharge->backgroundImage(Button::Normal), "traffic_rechargeBtnD_icon");
    EXPECT_EQ(recharge->backgroundImage(Button::Selected), "traffic_rechargeBtnT_icon");

    QTest::mouseClick(recharge, Qt::LeftButton);
    // Pressing the enabled button pushes no page, shows no alert and starts no progress HUD.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(window->findChildren<AlertView *>().isEmpty());
    EXPECT_EQ(ProgressHUD::current(), nullptr);
}

} // namespace
