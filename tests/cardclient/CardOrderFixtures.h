#pragma once

#include "tests/cardclient/CardTestBytes.h"

#include <cstdint>
#include <vector>

// Reply items for the order tests, built with the same length rule the
// platform uses (one byte up to 254, else FF and two bytes).
inline std::vector<uint8_t> item(uint8_t tag, const std::vector<uint8_t> &value)
{
    std::vector<uint8_t> out{tag};
    if (value.size() <= 254) {
        out.push_back(static_cast<uint8_t>(value.size()));
    } else {
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(value.size() >> 8));
        out.push_back(static_cast<uint8_t>(value.size()));
    }
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

// A business order item (0x1A) with its number, amount and state.
inline std::vector<uint8_t> businessOrderItem(uint8_t number, uint8_t state = 2)
{
    return item(0x1A, concat({item(0x11, {0, 0, 0, 0, 0, 0, 0, number}), item(0x10, hex("00 00 07 D0")),
                              item(0x15, {state})}));
}

// A pay order item (0x63) with its number and channel 3.
inline std::vector<uint8_t> payOrderItem(uint8_t number)
{
    return item(0x63, concat({item(0x6A, {0xB0, number}), item(0x0D, {3}), item(0x12, hex("3230323630313031"))}));
}

inline std::vector<uint8_t> repeated(int count, std::vector<uint8_t> (*make)(uint8_t))
{
    std::vector<uint8_t> all;
    for (int i = 1; i <= count; ++i) {
        const auto one = make(static_cast<uint8_t>(i));
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

inline std::vector<uint8_t> businessOrderWithDefaults(uint8_t number) { return businessOrderItem(number); }
