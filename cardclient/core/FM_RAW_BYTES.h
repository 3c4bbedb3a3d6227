#pragma once

#include "cardclient/core/FM_BYTES.h"

#include <cstdint>
#include <vector>

// Key material handed to the RSA layer: a length and an owned array.
struct FM_RAW_BYTES
{
    std::vector<uint8_t> array;

    int32_t length() const { return static_cast<int32_t>(array.size()); }
    void clear();
    void copyFrom(const FM_BYTES &bytes);
};
