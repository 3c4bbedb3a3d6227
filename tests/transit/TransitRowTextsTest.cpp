/*
 * Checks the texts, icons and button states shown for rows of the recharge-record and trade lists,
 * and what a tap on a recharge record does. Amounts arrive in fen and show as yuan with two
 * decimals. Order numbers arrive as bytes read as one big-endian number, of which only the last
 * six decimal digits are shown. The last test checks which order states a tap loads or settles,
 * and when a recharge passes the amount limit.
 */
#include "transit/TrafficRecordSteps.h"
#include "transit/TransitRowTexts.h"

#include <gtest/gtest.h>

namespace {

// Turns hex text into FMData so the cases can be written as text; empty text gives empty FMData.
FMData bytes(const char *hex)
{
    const QByteArray data = QByteArray::fromHex(hex);
    return FMData(data.begin(), data.end());
}

} // namespace

TEST(RechargeRecordCell, AmountsAreYuanWithTwoDecimals)
{
    const struct
    {
        qint64 fen;
        const char *text;
    } cases[] = {{10000, "充值100.00元"}, {1, "充值0.01元"}, {0, "充值0.00元"}, {123456, "充值1234.56元"}};
    for (const auto &row : cases)
        EXPECT_EQ(TransitRowTexts::rechargeAmountText(row.fen), QString::fromUtf8(row.text));
}

// The bytes 00…109872 read as 0x109872, which is 1087602; its last six decimal digits, 087602,
// keep their leading zero.
TEST(RechargeRecordCell, OrderNumbersShowTheirLastSixDecimalDigits)
{
    const struct
    {
        const char *order;
        const char *text;
    } cases[] = {
        {"0000000000109872", "订单:**087602"},    // 1087602
        {"7FFFFFFFFFFFFFFF", "订单:**775807"},
        {"8000000000000000", "订单:**775807"},    // 2^63 and above read as the largest value
        {"FFFFFFFFFFFFFFFF", "订单:**775807"},
        {"000000000000007B", "订单:**123"},       // fewer than six digits: all of them
        {"0000000000000000", "订单:**0"},
        {"", "订单:**0"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.order);
        EXPECT_EQ(TransitRowTexts::maskedOrderText(bytes(row.order)), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(TransitRowTexts::orderTail(bytes("0000000000109872")), "087602") << "decimal digits, not hexadecimal ones";
}

TEST(RechargeRecordCell, StateTextsAndIcons)
{
    const struct
    {
        qint64 state;
        // Each case pairs a state with its text, or with none where the row keeps its own.
        const char *text; // nullptr: none, the row keeps its text
    } cases[] = {{0, "订单不存在"},   {1, "未支付"},        {2, "已付款"},       {3, "交易成功"},
                 {4, "交易失败"},     {5, "交易状态未知"},  {6, "申请退款中"},   {7, "已退款"},
                 {8, "退款失败"},     {9, "付款失败"},      {10, "待支付"},      {11, "交通卡充值中"},
                 {12, "可疑账待处理"}, {13, "订单关闭"},     {99, "未知"},        {14, nullptr},
                 {255, nullptr},      {-1, nullptr}};
    // Only state 3 gets the recharge icon; every other state, even one without a text, gets the
    // exception icon.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.state);
        const auto text = TransitRowTexts::stateText(row.state);
        EXPECT_EQ(text.value_or(QStringLiteral("(none)")), row.text ? QString::fromUtf8(row.text) : QStringLiteral("(none)"));
        EXPECT_EQ(TransitRowTexts::stateIconName(row.state),
                  row.state == 3 ? TransitRowTexts::kRechargeIcon : TransitRowTexts::kExceptionIcon);
    }
}

// Visibility depends only on the order state, which must be 3. Enabled and title depend only on
// the invoice status: 0 is open, and 1 or 2 mean taken. So a hidden button still reports a title.
TEST(RechargeRecordCell, OnlyASucceededRechargeOffersAnInvoiceNotYetTaken)
{
    const struct
    {
        qint64 state;
        qint64 invoiceStatus;
        bool visible;
        bool enabled;
        const char *title;
    } cases[] = {{3, 0, true, true, "(领取发票)"},
                 {3, 1, true, false, "(发票已领取)"},
                 {3, 2, true, false, "(发票已领取)"},
                 {5, 0, false, true, "(领取发票)"},
                 {2, 0, false, true, "(领取发票)"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << row.state << "/" << row.invoiceStatus);
        EXPECT_EQ(TransitRowTexts::invoiceButtonVisible(row.state), row.visible);
        EXPECT_EQ(TransitRowTexts::invoiceButtonEnabled(row.invoiceStatus), row.enabled);
        EXPECT_EQ(TransitRowTexts::invoiceButtonTitle(row.invoiceStatus), QString::fromUtf8(row.title));
    }
}

// The date comes from yyyyMMdd and HHmmss text. All-F fields, an impossible month such as 13, or
// empty text give empty text, not a date.
TEST(RechargeRecordCell, DatesAndHexadecimal)
{
    EXPECT_EQ(TransitRowTexts::tradeDateText("20261201", "083000"), "2026-12-01 08:30:00");
    EXPECT_EQ(TransitRowTexts::tradeDateText("FFFFFFFF", "FFFFFF"), "") << "an absent field is no date";
    EXPECT_EQ(TransitRowTexts::tradeDateText("20261301", "083000"), "");
    EXPECT_EQ(TransitRowTexts::tradeDateText("", ""), "");

    EXPECT_EQ(TransitRowTexts::dataTohexString(bytes("0A0B10FF")), "0a0b10ff");
    EXPECT_EQ(TransitRowTexts::dataTohexString({}), "");
    // This stringToByteData takes mixed-case hex, unlike the one in TransitCardTools, but still
    // refuses an odd length or a non-hex digit.
    EXPECT_EQ(TransitRowTexts::stringToByteData("0a0B10ff"), bytes("0A0B10FF"));
    EXPECT_EQ(TransitRowTexts::stringToByteData(""), FMData());
    EXPECT_FALSE(TransitRowTexts::stringToByteData("0a0").has_value());
    EXPECT_FALSE(TransitRowTexts::stringToByteData("0g").has_value());
}

// Only types 12 and 6 count as recharges, with 充值 and the recharge icon. Every other type is
// spending, with 消费 and the expend icon, and types 0, 4, 14 and 15 share 其他交易.
TEST(TradeQueryCell, KindsIconsAndAmountsByTradeType)
{
    const struct
    {
        qint64 type;
        const char *kind;
        const char *amount; // of 200 fen
        bool recharge;
    } cases[] = {
        {12, "网上充值", "充值2.00元", true}, {6, "线下充值", "充值2.00元", true},  {1, "公交", "消费2.00元", false},
        {2, "优惠交易", "消费2.00元", false}, {3, "轨道交通", "消费2.00元", false}, {5, "磁悬浮", "消费2.00元", false},
        {7, "轮渡", "消费2.00元", false},     {8, "出租", "消费2.00元", false},     {9, "高速公路", "消费2.00元", false},
        {10, "停车场", "消费2.00元", false},  {11, "加油站", "消费2.00元", false},  {13, "网上消费", "消费2.00元", false},
        {0, "其他交易", "消费2.00元", false}, {4, "其他交易", "消费2.00元", false}, {14, "其他交易", "消费2.00元", false},
        {15, "其他交易", "消费2.00元", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(TransitRowTexts::tradeKindText(row.type), QString::fromUtf8(row.kind));
        EXPECT_EQ(TransitRowTexts::tradeAmountText(row.type, 200), QString::fromUtf8(row.amount));
        EXPECT_EQ(TransitRowTexts::tradeIconName(row.type),
                  row.recharge ? TransitRowTexts::kRechargeIcon : TransitRowTexts::kExpendIcon);
    }
}

// A balance keeps its sign down to the fen: -5 fen shows as -0.05, not 0.05.
TEST(TradeQueryCell, BalancesKeepTheirSignAndTheLogLineIsLiteral)
{
    EXPECT_EQ(TransitRowTexts::balanceText(9800), "余额98.00元");
    EXPECT_EQ(TransitRowTexts::balanceText(0), "余额0.00元");
    EXPECT_EQ(TransitRowTexts::balanceText(-100), "余额-1.00元");
    EXPECT_EQ(TransitRowTexts::balanceText(-5), "余额-0.05元");
    // The log line writes the raw fen value, not yuan.
    EXPECT_EQ(TransitRowTexts::tradeLogLine(-100), QStringLiteral("vu++交易记录余额-100 \n"));
}

// A paid (2) or failed (4) order is loaded onto the card, an order of unknown end (5) is settled,
// and any other state does nothing.
TEST(RechargeRecords, ATapLoadsPaidAndFailedOrdersUnderTheLimitAndSettlesUnknownOnes)
{
    const struct
    {
        qint64 state;
        TrafficRecordSteps::Tap tap;
    } taps[] = {{1, TrafficRecordSteps::Tap::Nothing}, {2, TrafficRecordSteps::Tap::Load},
                {3, TrafficRecordSteps::Tap::Nothing}, {4, TrafficRecordSteps::Tap::Load},
                {5, TrafficRecordSteps::Tap::Settle},  {6, TrafficRecordSteps::Tap::Nothing},
                {13, TrafficRecordSteps::Tap::Nothing}, {99, TrafficRecordSteps::Tap::Nothing}};
    for (const auto &row : taps)
        EXPECT_EQ(TrafficRecordSteps::tapFor(row.state), row.tap) << row.state;

    // The amount is in fen; loaded and balance are in yuan.
    const struct
    {
        qint64 amountFen;
        float loaded;
        float balance;
        bool exceeds;
    } limits[] = {{15000, 100, 800, true}, {10000, 0, 900, false}, {10001, 0, 900, true}, {20000, 0, 900, true},
                  {6000, 0, 950, true},    {0, 0, 1000, false}};
    for (const auto &row : limits) {
        SCOPED_TRACE(testing::Message() << row.amountFen << " + " << row.loaded << " + " << row.balance);
        EXPECT_EQ(TrafficRecordSteps::exceedsLimit(row.amountFen, row.loaded, row.balance), row.exceeds);
    }
}
