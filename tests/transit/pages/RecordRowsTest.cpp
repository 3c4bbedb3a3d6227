/*
 * Checks the two record row cells on their own: a recharge row built from an order, and a trade
 * row built from a card record. The `order` helper makes orders that differ only in trade state
 * and invoice status, so one reused cell can be configured again and again. Each check then shows
 * what a reconfigured row changes and what it keeps.
 */
#include "platform/ui/Button.h"
#include "transit/TransitRowTexts.h"
#include "transit/pages/RechargeRecordCell.h"
#include "transit/pages/TradeQueryCell.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Amounts are in fen, so 10000 shows as 100.00 yuan. The date and time strings are eight and six
// digits, which the row splits with dashes and colons.
FMBusinessOrder order(qint64 state, qint64 invoiceStatus)
{
    FMBusinessOrder order;
    order.amount = 10000;
    order.tradeState = state;
    order.invoiceStatus = invoiceStatus;
    order.order = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x98, 0x72};
    order.tradeDate = "20261201";
    order.tradeTime = "083000";
    return order;
}

} // namespace

TEST(RechargeRecordCell, ARowShowsItsOrderAndAReusedRowKeepsAStateTextOutsideTheTable)
{
    RechargeRecordCell cell;
    // Recharge rows show no highlight when tapped.
    EXPECT_EQ(cell.selectionStyle(), TableViewCell::SelectionStyleNone);
    cell.configureCellWithBusinessOrder(order(3, 0));
    EXPECT_EQ(cell.labelRecharge()->text(), "充值100.00元");
    EXPECT_EQ(cell.labelDate()->text(), "2026-12-01 08:30:00");
    EXPECT_EQ(cell.orderLabel()->text(), "订单:**087602");
    // State 3 reads as a successful trade, which is the only state that offers the invoice button
    // below.
    EXPECT_EQ(cell.labelRechargeState()->text(), "交易成功");
    EXPECT_EQ(cell.iconName(), TransitRowTexts::kRechargeIcon);
    EXPECT_FALSE(cell.ticketButton()->isHidden());
    EXPECT_TRUE(cell.ticketButton()->isEnabled());
    EXPECT_EQ(cell.ticketButton()->text(), "(领取发票)");

    // The same cell is reused with invoice status 1: the button stays but is disabled and reads as
    // already taken.
    cell.configureCellWithBusinessOrder(order(3, 1));
    EXPECT_FALSE(cell.ticketButton()->isEnabled());
    EXPECT_EQ(cell.ticketButton()->text(), "(发票已领取)");

    // State 255 has no text. The label keeps the text the previous order gave it, while the stored
    // state, the icon and the hidden button all follow the new order.
    cell.configureCellWithBusinessOrder(order(255, 0));
    EXPECT_EQ(cell.labelRechargeState()->text(), "交易成功") << "no text for state 255";
    EXPECT_EQ(cell.tradeState(), 255);
    EXPECT_EQ(cell.iconName(), TransitRowTexts::kExceptionIcon);
    EXPECT_TRUE(cell.ticketButton()->isHidden());
    EXPECT_EQ(cell.businessOrder().tradeState, 255);
}

// The button is as wide as its title: each title a reused row is given
// shows whole, brackets included, and a shorter one narrows it again.
TEST(RechargeRecordCell, TheInvoiceButtonShowsEachTitleWhole)
{
    RechargeRecordCell cell;
    // The order 0, 1, 0 goes from the short title to the longer one and back, so both widening and
    // narrowing are checked.
    for (const qint64 invoiceStatus : {0, 1, 0}) {
        SCOPED_TRACE(invoiceStatus);
        cell.configureCellWithBusinessOrder(order(3, invoiceStatus));
        Button *button = cell.ticketButton();
        const int titleWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
        EXPECT_GE(button->width(), titleWidth) << button->text().toStdString();
        // The button may be up to 8 pixels wider than its title, to leave room for padding.
        EXPECT_LE(button->width(), titleWidth + 8);
    }
}

TEST(TradeQueryCell, ARailTradeShowsItsKindAmountAndBalance)
{
    TradeQueryCell cell;
    FMCardAppRecord record;
    // Trade type 3 is a rail trade: a spending icon and the kind text. 200 fen shows as 2.00 and a
    // 9800 balance as 98.00.
    record.tradeType = 3;
    record.amount = 200;
    record.balance = 9800;
    record.tradeDate = "20261130";
    record.tradeTime = "181500";
    cell.configeTradeCellWithData(record);
    EXPECT_EQ(cell.iconName(), TransitRowTexts::kExpendIcon);
    EXPECT_EQ(cell.labelRecharge()->text(), "消费2.00元");
    EXPECT_EQ(cell.labelRechargeStyle()->text(), "轨道交通");
    EXPECT_EQ(cell.balanceLabel()->text(), "余额98.00元");
    EXPECT_EQ(cell.labelDate()->text(), "2026-11-30 18:15:00");
}
