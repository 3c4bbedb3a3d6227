#pragma once

#include "cardclient/core/FM_BYTE_FIELD.h"

#include <cstdint>
#include <string>

// What a card-opening order is applied for with.
struct FM_ISSUE_APPLY
{
    uint8_t cardAppType = 0;
    // The activation code, at least 1 byte.
    FM_BYTE_FIELD actCode;
    // Fen.
    uint32_t amount = 0;
    uint8_t mode = 0;
    FM_BYTE_FIELD seid;
    std::string deviceModule;
};
