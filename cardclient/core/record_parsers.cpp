/*
 * Turns the TLV values of platform replies into order and user records. Each reader looks a tag up
 * with tlv_find_view and copies or decodes its value into a record field. Absent optional tags
 * leave fill values. parseList walks a list value item by item, appending to the record's bounded
 * list. A main order nests business and pay order lists, which are parsed with the same walk.
 */
#include "cardclient/core/record_parsers.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/tlv.h"

#include <algorithm>
#include <array>

namespace {

// Fill for one-byte codes, dates and times whose tag is absent.
constexpr uint8_t kAbsentCode = 0xFF;

// The value of the first item with the tag, or the search's code.
int find(std::span<const uint8_t> data, uint8_t tag, std::span<const uint8_t> &value)
{
    return tlv_find_view(data, tag, &value);
}

// A fixed field: filled, then overwritten by a value that fits.
template <size_t N>
void readFixed(std::span<const uint8_t> data, uint8_t tag, std::array<uint8_t, N> &field, uint8_t fill)
{
    // The field is filled first, so a value that is too long leaves it all fill. A shorter value
    // overwrites only its first bytes: a 2-byte value in a 4-byte field with fill FF gives xx yy
    // FF FF.
    field.fill(fill);
    std::span<const uint8_t> value;
    if (find(data, tag, value) == 0 && value.size() <= N)
        std::copy(value.begin(), value.end(), field.begin());
}

uint8_t readCode(std::span<const uint8_t> data, uint8_t tag)
{
    std::array<uint8_t, 1> code;
    // An absent tag, an empty value or a value longer than one byte all give 0xFF.
    readFixed(data, tag, code, kAbsentCode);
    return code[0];
}

void readAmount(std::span<const uint8_t> data, uint32_t &amount, uint8_t &present)
{
    std::span<const uint8_t> value;
    // Only a value of exactly four bytes counts, read big-endian: 00 00 01 F4 gives 500. Anything
    // else gives amount 0 and present 0.
    present = find(data, FM_TAG_AMOUNT, value) == 0 && value.size() == 4;
    amount = present ? uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 | uint32_t(value[2]) << 8 | value[3] : 0;
}

// An optional byte field: a value that fits replaces the content.
void readField(std::span<const uint8_t> data, uint8_t tag, FM_BYTE_FIELD &field)
{
    std::span<const uint8_t> value;
    // An absent tag leaves the field's content as it was.
    if (find(data, tag, value) == 0)
        field.assign(value);
}

int readRequiredField(std::span<const uint8_t> data, uint8_t tag, FM_BYTE_FIELD &field)
{
    std::span<const uint8_t> value;
    if (const int result = find(data, tag, value))
        return result;
    // A missing tag returns the search's code; a value the field refuses gives FM_ERR_TLV_LENGTH.
    return field.assign(value) ? 0 : FM_ERR_TLV_LENGTH;
}

template <class Item, class Parse>
int parseList(std::span<const uint8_t> value, uint8_t itemTag, FM_ORDER_LIST<Item> &list, Parse parse)
{
    size_t position = 0;
    bool foundAny = false;
    // Each pass searches only the bytes after the previous item. An empty value never enters the
    // loop and succeeds with no items.
    while (position < value.size()) {
        const std::span<const uint8_t> rest = value.subspan(position);
        std::span<const uint8_t> item;
        if (const int result = find(rest, itemTag, item))
            return foundAny ? result : FM_ERR_LIST_EMPTY;
        foundAny = true;
        // Checked before the slot is added, so a full list keeps its items and the extra item is
        // refused.
        if (list.full())
            return FM_ERR_LIST_FULL;
        // Items are appended to what the list already holds.
        list.items.emplace_back();
        // An empty item still takes a slot, left default-constructed.
        if (!item.empty()) {
            if (const int result = parse(item, list.items.back()))
                return result;
        }
        // The item is a view into value, so pointer arithmetic moves the position just past the
        // item's value.
        position = static_cast<size_t>(item.data() + item.size() - value.data());
    }
    return 0;
}

// An inner list of a main order: read only when its tag is there with a value.
template <class Item, class Parse>
int parseInnerList(std::span<const uint8_t> order, uint8_t listTag, uint8_t itemTag, FM_ORDER_LIST<Item> &list,
                   Parse parse)
{
    std::span<const uint8_t> value;
    // An absent or empty inner list leaves the record's list untouched and counts as success.
    if (find(order, listTag, value) != 0 || value.empty())
        return 0;
    return parseList(value, itemTag, list, parse);
}

// A text field of the user reply, into its room.
int readText(std::span<const uint8_t> content, uint8_t tag, size_t room, std::string &text)
{
    std::span<const uint8_t> value;
    if (find(content, tag, value) != 0)
        return 0;
    // A text longer than its room stops the whole user parse; texts read before it stay set.
    if (value.size() > room)
        return FM_ERR_LIST_EMPTY;
    text.assign(value.begin(), value.end());
    return 0;
}

// A one-byte item, or the fallback when absent or not one byte.
uint8_t parse_byte_or(std::span<const uint8_t> content, uint8_t tag, uint8_t fallback)
{
    std::span<const uint8_t> value;
    return find(content, tag, value) == 0 && value.size() == 1 ? value[0] : fallback;
}

} // namespace

int parse_business_order(std::span<const uint8_t> value, FM_BUSINESS_ORDER &order)
{
    // The amount is read before the order number is checked, so it is written even when the number
    // is missing.
    readAmount(value, order.amount, order.amountPresent);
    std::span<const uint8_t> number;
    if (const int result = find(value, FM_TAG_ORDER_NO, number))
        return result;
    if (number.size() > order.orderNo.size())
        return FM_ERR_TLV_LENGTH;
    // The number is zero-filled first, so a shorter number is padded with zero bytes.
    order.orderNo.fill(0);
    std::copy(number.begin(), number.end(), order.orderNo.begin());
    readFixed(value, FM_TAG_DATE, order.date, kAbsentCode);
    readFixed(value, FM_TAG_TIME, order.time, kAbsentCode);
    order.tradeState = readCode(value, FM_TAG_STATE);
    readField(value, FM_TAG_SERIAL_NO, order.serialNo);
    readFixed(value, FM_TAG_CARD_APP_NO, order.cardNo, 0);
    readField(value, FM_TAG_TERMINAL_NO, order.terminalNo);
    order.invoiceStatus = readCode(value, FM_TAG_INVOICE_STATUS);
    order.businessOrderType = readCode(value, FM_TAG_BUSINESS_ORDER_TYPE);
    order.cardIoType = readCode(value, FM_TAG_CARD_IO_TYPE);
    order.cardAppType = readCode(value, FM_TAG_CARD_APP_TYPE);
    readField(value, FM_TAG_PRODUCT, order.product);
    readField(value, FM_TAG_SEID, order.seid);
    readField(value, FM_TAG_DEVICE_MODEL, order.deviceModel);
    readField(value, FM_TAG_MAIN_ORDER_NO, order.mainOrderNo);
    return 0;
}

int parse_pay_order(std::span<const uint8_t> value, FM_PAY_ORDER &order)
{
    if (const int result = readRequiredField(value, FM_TAG_PAY_ORDER_NO, order.payOrderNo))
        return result;
    readField(value, FM_TAG_THIRD_PAY_INFO, order.thirdPayInfo);
    readAmount(value, order.amount, order.amountPresent);
    order.channel = readCode(value, FM_TAG_PAY_CHANNEL);
    order.state = readCode(value, FM_TAG_STATE);
    readFixed(value, FM_TAG_USER_NAME, order.payUser, 0);
    readFixed(value, FM_TAG_DATE, order.date, kAbsentCode);
    readFixed(value, FM_TAG_TIME, order.time, kAbsentCode);
    readField(value, FM_TAG_MAIN_ORDER_NO, order.mainOrderNo);
    return 0;
}

int parse_main_order(std::span<const uint8_t> value, FM_MAIN_ORDER &order)
{
    if (const int result = readRequiredField(value, FM_TAG_MAIN_ORDER_NO, order.orderNo))
        return result;
    readFixed(value, FM_TAG_DATE, order.date, kAbsentCode);
    readFixed(value, FM_TAG_TIME, order.time, kAbsentCode);
    readAmount(value, order.amount, order.amountPresent);
    order.state = readCode(value, FM_TAG_STATE);
    // The business orders are read before the pay orders. A failure in the business list returns
    // before any pay order is read.
    if (const int result = parseInnerList(value, FM_TAG_BUSINESS_ORDER_LIST, FM_TAG_BUSINESS_ORDER_ITEM,
                                          order.businessOrders, parse_business_order))
        return result;
    return parseInnerList(value, FM_TAG_PAY_ORDER_LIST, FM_TAG_PAY_ORDER_ITEM, order.payOrders, parse_pay_order);
}

int parse_main_order_list(std::span<const uint8_t> value, FM_MAIN_ORDER_LIST &list)
{
    return parseList(value, FM_TAG_MAIN_ORDER_ITEM, list, parse_main_order);
}

int parse_business_order_list(std::span<const uint8_t> value, FM_BUSINESS_ORDER_LIST &list)
{
    return parseList(value, FM_TAG_BUSINESS_ORDER_ITEM, list, parse_business_order);
}

int parse_pay_order_list(std::span<const uint8_t> value, FM_PAY_ORDER_LIST &list)
{
    return parseList(value, FM_TAG_PAY_ORDER_ITEM, list, parse_pay_order);
}

int parse_user_info(std::span<const uint8_t> content, FM_USER_INFO &user)
{
    std::span<const uint8_t> type;
    if (const int result = find(content, FM_TAG_USER_TYPE, type))
        return result;
    // A user-type tag with an empty value gives type 0.
    user.userType = type.empty() ? 0 : type[0];
    // Read in this order (mail, phone, real name, certificate number); an absent tag leaves its
    // text unchanged.
    const struct { uint8_t tag; size_t room; std::string *text; } texts[] = {
        {FM_TAG_MAIL, FM_USER_INFO::kMailRoom, &user.mail},
        {FM_TAG_PHONE, FM_USER_INFO::kPhoneRoom, &user.phone},
        {FM_TAG_REAL_NAME, FM_USER_INFO::kRealNameRoom, &user.realName},
        {FM_TAG_CERT_NO, FM_USER_INFO::kCertNoRoom, &user.certNo},
    };
    for (const auto &field : texts) {
        if (const int result = readText(content, field.tag, field.room, *field.text))
            return result;
    }
    user.certType = parse_byte_or(content, FM_TAG_CERT_TYPE, kAbsentCode);
    return 0;
}

uint8_t parse_byte_or_zero(std::span<const uint8_t> content, uint8_t tag)
{
    return parse_byte_or(content, tag, 0);
}
