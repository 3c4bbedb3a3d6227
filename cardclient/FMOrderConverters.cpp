/*
 * Copies the core's fixed-layout order records into value objects, field by field. Byte numbers
 * such as order, serial and card numbers become FMData via dataOf, and BCD dates and times become
 * hex-digit strings via hexOf. fm_main_order_object nests the two other converters over its
 * record's item lists.
 */
#include "cardclient/FMOrderConverters.h"

#include "cardclient/FMByteUtility.h"

#include <algorithm>

namespace {

// Copies the bytes one for one. It accepts both fixed arrays and the ranges returned by bytes().
template <class Bytes>
FMData dataOf(const Bytes &bytes)
{
    return FMData(bytes.begin(), bytes.end());
}

// Spells each byte as two hex digits, so time bytes 12 30 45 become "123045".
template <class Bytes>
std::string hexOf(const Bytes &bytes)
{
    return FMByteUtility::stringFromBytes(bytes.data(), bytes.size());
}

} // namespace

FMBusinessOrder fm_business_order_object(const FM_BUSINESS_ORDER &record)
{
    FMBusinessOrder order;
    order.tradeDate = hexOf(record.date);
    order.tradeTime = hexOf(record.time);
    order.order = dataOf(record.orderNo);
    order.amount = record.amount;
    order.tradeState = record.tradeState;
    order.serialNo = dataOf(record.serialNo.bytes());
    order.cardNo = dataOf(record.cardNo);
    order.terminalNo = dataOf(record.terminalNo.bytes());
    order.invoiceStatus = record.invoiceStatus;
    order.cardIoType = record.cardIoType;
    order.cardAppType = record.cardAppType;
    order.businessOrderType = record.businessOrderType;
    order.product = hexOf(record.product.bytes());
    order.seid = dataOf(record.seid.bytes());
    order.deviceModel = hexOf(record.deviceModel.bytes());
    order.mainOrder = dataOf(record.mainOrderNo.bytes());
    return order;
}

FMPayOrder fm_pay_order_object(const FM_PAY_ORDER &record)
{
    FMPayOrder order;
    order.id = dataOf(record.payOrderNo.bytes());
    // Keeps every byte, zeros included, unlike payUser below, which stops at the first zero.
    order.thirdPayInfo = std::string(record.thirdPayInfo.bytes().begin(), record.thirdPayInfo.bytes().end());
    order.date = hexOf(record.date);
    order.time = hexOf(record.time);
    order.amount = record.amount;
    order.state = record.state;
    // The name fills its 21 bytes or ends at the first zero byte.
    const auto nameEnd = std::find(record.payUser.begin(), record.payUser.end(), uint8_t(0));
    // For example, "abc" followed by zero bytes gives "abc", while a name with no zero keeps all
    // 21 bytes.
    order.payUser = std::string(record.payUser.begin(), nameEnd);
    order.channel = record.channel;
    order.mainOrder = dataOf(record.mainOrderNo.bytes());
    return order;
}

FMMainOrder fm_main_order_object(const FM_MAIN_ORDER &record)
{
    FMMainOrder order;
    order.id = dataOf(record.orderNo.bytes());
    order.date = hexOf(record.date);
    order.time = hexOf(record.time);
    order.amount = record.amount;
    order.state = record.state;
    // push_back keeps the record's item order, so index k here is item k of the record.
    for (const FM_BUSINESS_ORDER &business : record.businessOrders.items)
        order.businessOrders.push_back(fm_business_order_object(business));
    for (const FM_PAY_ORDER &pay : record.payOrders.items)
        order.payOrders.push_back(fm_pay_order_object(pay));
    return order;
}
