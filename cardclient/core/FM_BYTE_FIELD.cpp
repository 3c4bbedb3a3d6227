/*
 * Copies a range into the fixed 256-byte array. The size is checked against capacity before any
 * copy, so a refused range leaves both the data and the length unchanged.
 */
#include "cardclient/core/FM_BYTE_FIELD.h"

#include <algorithm>

bool FM_BYTE_FIELD::assign(std::span<const uint8_t> bytes)
{
    if (bytes.size() > static_cast<size_t>(capacity))
        return false;
    std::copy(bytes.begin(), bytes.end(), data.begin());
    length = static_cast<int32_t>(bytes.size());
    return true;
}
