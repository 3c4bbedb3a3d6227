#pragma once

#include <array>
#include <cstdint>

// An order left unfinished, to settle with the platform.
struct FM_UNSOLVED
{
    int32_t channel = 0;
    std::array<uint8_t, 8> orderNo{};
    uint8_t unsolvedByte = 0;
    uint32_t unsolvedWord = 0;
};
