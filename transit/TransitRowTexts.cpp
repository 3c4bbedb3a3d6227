/*
 * Turns the fields of a platform recharge order and of a card trade record into the record page's
 * texts, icon names and invoice button state. Amounts are fen, printed as yuan. An order number is
 * the order's bytes read most significant first into a signed 64-bit value that saturates, and
 * only its decimal tail is shown. States and trade types map to texts through switch tables on the
 * FMEnumerations constants.
 */
#include "transit/TransitRowTexts.h"

#include "cardclient/FMEnumerations.h"

#include <QDateTime>

#include <limits>

namespace {

QString yuan(qint64 fen)
{
    // Divides in double and prints two decimals: 10050 gives "100.50" and -250 gives "-2.50".
    return QString::asprintf("%0.2f", double(fen) / 100.0);
}

// The hexadecimal text read back as a base-16 number, saturating at the
// largest signed 64-bit value as the platform's order numbers are read.
qint64 orderNumber(const FMData &order)
{
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    // Bytes are taken most significant first: 00 00 00 00 00 01 56 7C reads as 0x1567C, which is
    // 87676. An empty order reads as 0.
    for (const uint8_t byte : order) {
        // Checked before the shift: a value above kMax >> 8 (0x7FFFFFFFFFFFFF) would pass the
        // signed maximum with one more byte, so the remaining bytes are not read. For example, a
        // first byte of 0x80 trips this at the eighth byte, so the order reads as
        // 9223372036854775807 and its tail is "775807".
        if (value > (kMax >> 8))
            return qint64(kMax);
        value = value << 8 | byte;
    }
    return value > kMax ? qint64(kMax) : qint64(value);
}

} // namespace

QString TransitRowTexts::rechargeAmountText(qint64 amountFen)
{
    return QStringLiteral("充值%1元").arg(yuan(amountFen));
}

QString TransitRowTexts::tradeDateText(const std::string &date, const std::string &time)
{
    // The two parts are joined and parsed as one yyyyMMddHHmmss stamp. Filler or out-of-range
    // fields give an invalid QDateTime, hence the empty text.
    const QDateTime at = QDateTime::fromString(QString::fromStdString(date + time), QStringLiteral("yyyyMMddHHmmss"));
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString TransitRowTexts::orderTail(const FMData &order)
{
    // QString::right returns a shorter number whole: 87676 stays "87676".
    return QString::number(orderNumber(order)).right(6);
}

QString TransitRowTexts::maskedOrderText(const FMData &order)
{
    return QStringLiteral("订单:**%1").arg(orderTail(order));
}

std::optional<QString> TransitRowTexts::stateText(qint64 tradeState)
{
    switch (tradeState) {
    case FMTradeStateNoOrder: return QStringLiteral("订单不存在");
    case FMTradeStateUnpaid: return QStringLiteral("未支付");
    case FMTradeStatePaid: return QStringLiteral("已付款");
    case FMTradeStateSucceeded: return QStringLiteral("交易成功");
    case FMTradeStateFailed: return QStringLiteral("交易失败");
    case FMTradeStateUnknown: return QStringLiteral("交易状态未知");
    case FMTradeStateRefundApplied: return QStringLiteral("申请退款中");
    case FMTradeStateRefunded: return QStringLiteral("已退款");
    case FMTradeStateRefundFailed: return QStringLiteral("退款失败");
    case FMTradeStatePayFailed: return QStringLiteral("付款失败");
    case FMTradeStateAwaitingPay: return QStringLiteral("待支付");
    case FMTradeStateCharging: return QStringLiteral("交通卡充值中");
    case FMTradeStateSuspicious: return QStringLiteral("可疑账待处理");
    case FMTradeStateClosed: return QStringLiteral("订单关闭");
    case FMTradeStateAny: return QStringLiteral("未知");
    // FMTradeStateAny is in the table and reads "未知". Any other value gives nothing instead of a
    // fallback text.
    default: return std::nullopt;
    }
}

QString TransitRowTexts::stateIconName(qint64 tradeState)
{
    // Any state other than success takes the exception icon, including states that stateText does
    // not know.
    return tradeState == FMTradeStateSucceeded ? kRechargeIcon : kExceptionIcon;
}

bool TransitRowTexts::invoiceButtonVisible(qint64 tradeState)
{
    return tradeState == FMTradeStateSucceeded;
}

bool TransitRowTexts::invoiceButtonEnabled(qint64 invoiceStatus, bool knownHere)
{
    // Status 0 is an invoice not yet taken. A taken one stays enabled only when knownHere is set.
    return invoiceStatus == 0 || knownHere;
}

QString TransitRowTexts::invoiceButtonTitle(qint64 invoiceStatus, bool notReceivedHere)
{
    if (invoiceStatus == 0)
        return QStringLiteral("(领取发票)");
    // Any nonzero status counts as taken. The not-received title wins only when the caller sets
    // notReceivedHere.
    return notReceivedHere ? kInvoiceNotReceivedTitle : QStringLiteral("(发票已领取)");
}

bool TransitRowTexts::isRecharge(qint64 tradeType)
{
    // Online and offline recharges both count, so they share the recharge icon and the "充值" amount
    // text.
    return tradeType == FMTradeTypeOnlineRecharge || tradeType == FMTradeTypeOfflineRecharge;
}

QString TransitRowTexts::tradeKindText(qint64 tradeType)
{
    switch (tradeType) {
    case FMTradeTypeOnlineRecharge: return QStringLiteral("网上充值");
    case FMTradeTypeOfflineRecharge: return QStringLiteral("线下充值");
    case FMTradeTypeBus: return QStringLiteral("公交");
    case FMTradeTypeDiscount: return QStringLiteral("优惠交易");
    case FMTradeTypeRail: return QStringLiteral("轨道交通");
    case FMTradeTypeMaglev: return QStringLiteral("磁悬浮");
    case FMTradeTypeFerry: return QStringLiteral("轮渡");
    case FMTradeTypeTaxi: return QStringLiteral("出租");
    case FMTradeTypeExpressway: return QStringLiteral("高速公路");
    case FMTradeTypeParking: return QStringLiteral("停车场");
    case FMTradeTypeFuelStation: return QStringLiteral("加油站");
    case FMTradeTypeOnlinePurchase: return QStringLiteral("网上消费");
    default: return QStringLiteral("其他交易");
    }
}

QString TransitRowTexts::tradeIconName(qint64 tradeType)
{
    return isRecharge(tradeType) ? kRechargeIcon : kExpendIcon;
}

QString TransitRowTexts::tradeAmountText(qint64 tradeType, qint64 amountFen)
{
    return isRecharge(tradeType) ? rechargeAmountText(amountFen) : QStringLiteral("消费%1元").arg(yuan(amountFen));
}

QString TransitRowTexts::balanceText(qint64 balanceFen)
{
    return QStringLiteral("余额%1元").arg(yuan(balanceFen));
}

QString TransitRowTexts::tradeLogLine(qint64 balanceFen)
{
    // Logs the raw fen value, not yuan: 9800 writes "vu++交易记录余额9800 \n".
    return QStringLiteral("vu++交易记录余额%1 \n").arg(balanceFen);
}
