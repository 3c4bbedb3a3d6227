#pragma once

#include <array>
#include <cstdint>
#include <span>

// A byte argument or result field of the core: room for 256 bytes and the
// count in use.
struct FM_BYTE_FIELD
{
    static constexpr int32_t kCapacity = 256;

    std::array<uint8_t, kCapacity> data{};
    int32_t length = 0;
    int32_t capacity = kCapacity;

    // Copies the bytes when they fit and returns true; a longer range is
    // refused and the field keeps what it held.
    bool assign(std::span<const uint8_t> bytes);
    void clear() { length = 0; }
    std::span<const uint8_t> bytes() const { return {data.data(), static_cast<size_t>(length)}; }
    bool empty() const { return length == 0; }
};
