#pragma once

#include "cardclient/core/FM_BYTE_FIELD.h"

#include <cstdint>

// What a recharge payment order is applied for with.
struct FM_PAY_APPLY
{
    uint8_t payChannel = 0;
    uint8_t cardAppType = 0;
    // The card application number as hexadecimal text.
    FM_BYTE_FIELD cardAppNo;
    // Fen.
    uint32_t amount = 0;
    uint8_t cardIoType = 0;
};
