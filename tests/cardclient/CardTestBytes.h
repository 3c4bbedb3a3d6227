/*
 * Builds byte vectors for the card tests: hex turns hexadecimal text into bytes, concat joins
 * several vectors in order, filled repeats one value, and toVector copies a span into a vector.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Byte tables in tests are written as hexadecimal text with optional spaces.
inline std::vector<uint8_t> hex(std::string_view text)
{
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // Any character that is not a hex digit, spaces included, is skipped. So hex("0A b") pairs
        // 0 and A into 0x0A, and the lone b, which has no partner, is dropped.
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::vector<uint8_t> filled(size_t count, uint8_t value)
{
    return std::vector<uint8_t>(count, value);
}

inline std::vector<uint8_t> toVector(std::span<const uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}
