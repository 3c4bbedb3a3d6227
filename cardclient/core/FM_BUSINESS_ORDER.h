#pragma once

#include "cardclient/core/FM_BYTE_FIELD.h"
#include "cardclient/core/FM_ORDER_LIST.h"

#include <array>
#include <cstdint>

// One card operation of a main order as the platform sends it. A new record
// has its fixed fields zeroed; the parser writes the fill values of absent tags.
struct FM_BUSINESS_ORDER
{
    static constexpr int32_t kOrderNoSize = 8;
    static constexpr int32_t kCardNoSize = 21;

    uint32_t amount = 0;
    uint8_t amountPresent = 0;
    std::array<uint8_t, kOrderNoSize> orderNo{};
    std::array<uint8_t, 4> date{};
    std::array<uint8_t, 3> time{};
    uint8_t tradeState = 0;
    FM_BYTE_FIELD serialNo;
    std::array<uint8_t, kCardNoSize> cardNo{};
    FM_BYTE_FIELD terminalNo;
    uint8_t invoiceStatus = 0;
    uint8_t businessOrderType = 0;
    uint8_t cardIoType = 0;
    uint8_t cardAppType = 0;
    FM_BYTE_FIELD product;
    FM_BYTE_FIELD seid;
    FM_BYTE_FIELD deviceModel;
    FM_BYTE_FIELD mainOrderNo;
};

using FM_BUSINESS_ORDER_LIST = FM_ORDER_LIST<FM_BUSINESS_ORDER>;
