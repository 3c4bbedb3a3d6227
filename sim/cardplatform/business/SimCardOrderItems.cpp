/*
 * Turns stored orders into the value bytes of reply items. mainOrder encodes each of its business
 * and pay orders through the other two functions and nests them as lists, and each business or pay
 * order item ends with its main order's number. Optional fields are left out when they are empty
 * or zero, and text fields with a fixed room are cut to fit.
 */
#include "sim/cardplatform/business/SimCardOrderItems.h"

#include "sim/cardplatform/business/SimCardItems.h"

#include "cardclient/core/FM_TLV_TAG.h"

#include <algorithm>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;
using SimCardItems::put;
using SimCardItems::putByte;
using SimCardItems::putText;
using SimCardItems::putWord;

// Room of the fixed fields the terminal reads them into.
constexpr size_t kCardNoRoom = 21;
constexpr size_t kPayUserRoom = 21;

std::string upTo(const std::string &text, size_t room)
{
    // Keeps at most room bytes: a 30-character user name goes out as its first 21.
    return text.substr(0, std::min(text.size(), room));
}

} // namespace

namespace SimCardOrderItems {

Bytes businessOrder(const SimCardOrders::MainOrder &main, const SimCardOrders::BusinessOrder &business)
{
    Bytes out;
    putWord(out, FM_TAG_AMOUNT, business.amount);
    put(out, FM_TAG_ORDER_NO, business.number);
    put(out, FM_TAG_DATE, business.date);
    put(out, FM_TAG_TIME, business.time);
    putByte(out, FM_TAG_STATE, business.state);
    if (!business.cardAppNo.empty())
        putText(out, FM_TAG_CARD_APP_NO, upTo(business.cardAppNo, kCardNoRoom));
    putByte(out, FM_TAG_INVOICE_STATUS, business.invoiceStatus);
    putByte(out, FM_TAG_BUSINESS_ORDER_TYPE, business.type);
    // An IO type of 0 is what applyPay stores when none was sent, so the item is left out.
    if (business.cardIoType)
        putByte(out, FM_TAG_CARD_IO_TYPE, business.cardIoType);
    putByte(out, FM_TAG_CARD_APP_TYPE, business.cardAppType);
    if (!business.seid.empty())
        put(out, FM_TAG_SEID, business.seid);
    if (!business.deviceModel.empty())
        putText(out, FM_TAG_DEVICE_MODEL, business.deviceModel);
    put(out, FM_TAG_MAIN_ORDER_NO, main.number);
    return out;
}

Bytes payOrder(const SimCardOrders::MainOrder &main, const SimCardOrders::PayOrder &pay)
{
    Bytes out;
    put(out, FM_TAG_PAY_ORDER_NO, pay.number);
    putText(out, FM_TAG_THIRD_PAY_INFO, pay.thirdPayInfo);
    putWord(out, FM_TAG_AMOUNT, pay.amount);
    putByte(out, FM_TAG_PAY_CHANNEL, pay.channel);
    putByte(out, FM_TAG_STATE, pay.state);
    putText(out, FM_TAG_USER_NAME, upTo(main.user, kPayUserRoom));
    put(out, FM_TAG_DATE, pay.date);
    put(out, FM_TAG_TIME, pay.time);
    put(out, FM_TAG_MAIN_ORDER_NO, main.number);
    return out;
}

Bytes mainOrder(const SimCardOrders::MainOrder &main)
{
    Bytes businessList;
    for (const auto &business : main.businessOrders)
        put(businessList, FM_TAG_BUSINESS_ORDER_ITEM, businessOrder(main, business));
    Bytes payList;
    for (const auto &pay : main.payOrders)
        put(payList, FM_TAG_PAY_ORDER_ITEM, payOrder(main, pay));

    Bytes out;
    put(out, FM_TAG_MAIN_ORDER_NO, main.number);
    put(out, FM_TAG_DATE, main.date);
    put(out, FM_TAG_TIME, main.time);
    putWord(out, FM_TAG_AMOUNT, main.amount);
    putByte(out, FM_TAG_STATE, main.state);
    // Each list item is written only when the order has entries of that kind. A main order that
    // cost nothing has no pay orders, so it carries no pay order list.
    if (!businessList.empty())
        put(out, FM_TAG_BUSINESS_ORDER_LIST, businessList);
    if (!payList.empty())
        put(out, FM_TAG_PAY_ORDER_LIST, payList);
    return out;
}

} // namespace SimCardOrderItems
