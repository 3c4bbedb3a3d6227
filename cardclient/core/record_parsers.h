#pragma once

#include "cardclient/core/FM_BUSINESS_ORDER.h"
#include "cardclient/core/FM_MAIN_ORDER.h"
#include "cardclient/core/FM_PAY_ORDER.h"
#include "cardclient/core/FM_USER_INFO.h"

#include <cstdint>
#include <span>

// The readers that turn the items of a reply into the core's records. Each
// returns 0 or the code of the first failure; the record keeps what was read
// before it. Absent optional tags leave their fill values: FF bytes for dates
// and times, 0xFF for one-byte codes, zero bytes for the fixed text fields,
// the previous content for byte fields.

// A main order, with its business and pay order lists (room for five each).
int parse_main_order(std::span<const uint8_t> value, FM_MAIN_ORDER &order);
int parse_business_order(std::span<const uint8_t> value, FM_BUSINESS_ORDER &order);
int parse_pay_order(std::span<const uint8_t> value, FM_PAY_ORDER &order);

// The items of a list value, each into the next slot: an empty value gives no
// items and success; no item at all FM_ERR_LIST_EMPTY; an item beyond the
// room FM_ERR_LIST_FULL; bytes after the last item that hold none the
// search's code. An empty item takes a slot and stays as made.
int parse_main_order_list(std::span<const uint8_t> value, FM_MAIN_ORDER_LIST &list);
int parse_business_order_list(std::span<const uint8_t> value, FM_BUSINESS_ORDER_LIST &list);
int parse_pay_order_list(std::span<const uint8_t> value, FM_PAY_ORDER_LIST &list);

// The user query's reply: the user type (required), mail, phone, real name,
// certificate number (a value longer than its room gives FM_ERR_LIST_EMPTY)
// and certificate type (0xFF unless exactly one byte).
int parse_user_info(std::span<const uint8_t> content, FM_USER_INFO &user);

// A one-byte item of a reply (the login's failure count and lock time); 0
// when absent or not one byte.
uint8_t parse_byte_or_zero(std::span<const uint8_t> content, uint8_t tag);
