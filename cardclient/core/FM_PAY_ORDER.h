#pragma once

#include "cardclient/core/FM_BYTE_FIELD.h"
#include "cardclient/core/FM_ORDER_LIST.h"

#include <array>
#include <cstdint>

// One payment of a main order as the platform sends it. A new record has
// its fixed fields zeroed; the parser writes the fill values of absent tags.
struct FM_PAY_ORDER
{
    static constexpr int32_t kPayUserSize = 21;

    FM_BYTE_FIELD payOrderNo;
    FM_BYTE_FIELD thirdPayInfo;
    uint32_t amount = 0;
    uint8_t amountPresent = 0;
    uint8_t channel = 0;
    uint8_t state = 0;
    std::array<uint8_t, kPayUserSize> payUser{};
    std::array<uint8_t, 4> date{};
    std::array<uint8_t, 3> time{};
    FM_BYTE_FIELD mainOrderNo;
};

using FM_PAY_ORDER_LIST = FM_ORDER_LIST<FM_PAY_ORDER>;
