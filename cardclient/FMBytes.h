#pragma once

#include <cstdint>
#include <span>

// Status-word tests and big-endian numbers read from card answers.
class FMBytes
{
public:
    // Whether the data holds at least 2 bytes and ends with the two given.
    static bool isEndBytes(std::span<const uint8_t> data, const uint8_t resultBytes[2]);
    static bool isEnd9000Bytes(std::span<const uint8_t> data);

    // The bytes as one unsigned big-endian number; exact for up to 6 bytes.
    static int64_t toIntegerBytes(std::span<const uint8_t> data);
    static int64_t toLongBytes(std::span<const uint8_t> data);
    // The bytes read as one base-16 number, keeping the low 32 bits.
    static int32_t toIntBytes(std::span<const uint8_t> data);
    // Three bytes as a 24-bit two's-complement number; 0 for any other length.
    static int32_t toSignedIntBytes(const uint8_t *bytes, int length);
};
