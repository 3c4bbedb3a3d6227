#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Conversions between bytes and hexadecimal text (upper case, two digits per
// byte, no separators) and single-bit tests on a byte.
class FMByteUtility
{
public:
    static std::string stringFromBytes(const uint8_t *bytes, size_t length);
    static std::string stringFromData(std::span<const uint8_t> data);
    // One byte per pair of characters read as a base-16 number; a character
    // that is not a hexadecimal digit ends its pair's number. A last single
    // character is read as a pair of its own.
    static std::vector<uint8_t> dataFromHexString(std::string_view text);

    // The bit index is taken modulo 32, as the operations on a word would.
    static void setBit(uint8_t *byte, int index);
    static void clearBit(uint8_t *byte, int index);
    static int getBit(uint8_t byte, int index);
};
