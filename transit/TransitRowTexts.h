#pragma once

#include "cardclient/FMData.h"

#include <QString>

#include <optional>

// The texts and images of the record page's two rows: a recharge order of the
// card platform and a trade record read from the card. Amounts and balances
// are fen, shown as yuan with two decimals.
class TransitRowTexts
{
public:
    static inline const QString kRechargeIcon = QStringLiteral("traffic_card_recharge_icon");
    static inline const QString kExceptionIcon = QStringLiteral("traffic_card_exception_icon");
    static inline const QString kExpendIcon = QStringLiteral("traffic_card_expend_icon");

    // "充值100.00元".
    static QString rechargeAmountText(qint64 amountFen);
    // "yyyyMMdd" and "HHmmss" as "yyyy-MM-dd HH:mm:ss"; "" when they are no
    // date and time (an absent field is filled with F).
    static QString tradeDateText(const std::string &date, const std::string &time);
    // "订单:**087602": the 8-byte order number's hexadecimal read back as a
    // signed 64-bit number (2^63 and above read as its largest value), its
    // last six decimal digits behind two asterisks; all of them when there
    // are fewer.
    static QString maskedOrderText(const FMData &order);
    // The last six characters of that decimal form (for the invoice message).
    static QString orderTail(const FMData &order);
    // The state's text; nothing for a state outside the table, so that the
    // row keeps the text it had.
    static std::optional<QString> stateText(qint64 tradeState);
    static QString stateIconName(qint64 tradeState);
    // Only a successful recharge offers an invoice; one not yet taken is
    // asked for, a taken one is shown as such, and shows its code again when
    // the code is kept on this phone (or says why not, when an ask of this
    // phone got no answer).
    static bool invoiceButtonVisible(qint64 tradeState);
    static bool invoiceButtonEnabled(qint64 invoiceStatus, bool knownHere = false);
    // "(领取发票)", "(发票已领取)", or, for a taken invoice whose code the
    // platform gave to an ask of this phone that got no answer, says so.
    static QString invoiceButtonTitle(qint64 invoiceStatus, bool notReceivedHere = false);
    static inline const QString kInvoiceNotReceivedTitle = QStringLiteral("(发票码未送达本机)");

    static bool isRecharge(qint64 tradeType);
    // "网上充值", "线下充值", "公交", ..., "其他交易".
    static QString tradeKindText(qint64 tradeType);
    static QString tradeIconName(qint64 tradeType);
    // "充值2.00元" for a recharge, "消费2.00元" for any other trade.
    static QString tradeAmountText(qint64 tradeType, qint64 amountFen);
    // "余额98.00元", negative balances with their minus sign.
    static QString balanceText(qint64 balanceFen);
    // The user-log line of a shown trade record: "vu++交易记录余额<fen> \n".
    static QString tradeLogLine(qint64 balanceFen);
};
