#pragma once

#include "cardclient/core/FM_BUSINESS_ORDER.h"
#include "cardclient/core/FM_BYTE_FIELD.h"
#include "cardclient/core/FM_ORDER_LIST.h"
#include "cardclient/core/FM_PAY_ORDER.h"

#include <array>
#include <cstdint>

// A main order as the platform sends it, with room for five business and
// five pay orders.
struct FM_MAIN_ORDER
{
    static constexpr int32_t kInnerListCapacity = 5;

    FM_BYTE_FIELD orderNo;
    std::array<uint8_t, 4> date{};
    std::array<uint8_t, 3> time{};
    uint32_t amount = 0;
    uint8_t amountPresent = 0;
    uint8_t state = 0;
    FM_BUSINESS_ORDER_LIST businessOrders{kInnerListCapacity};
    FM_PAY_ORDER_LIST payOrders{kInnerListCapacity};
};

using FM_MAIN_ORDER_LIST = FM_ORDER_LIST<FM_MAIN_ORDER>;
