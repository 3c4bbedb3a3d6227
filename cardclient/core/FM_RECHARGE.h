#pragma once

#include "cardclient/core/FM_BYTE_FIELD.h"

#include <array>
#include <cstdint>

// A paid business order to load onto the card.
struct FM_RECHARGE
{
    int32_t channel = 0;
    std::array<uint8_t, 8> orderNo{};
    uint8_t cardAppType = 0;
    // The card application number as 16 hexadecimal digits.
    FM_BYTE_FIELD cardAppNo;
    uint8_t cardIoType = 0;
};
