#include "cardclient/FMBytes.h"

bool FMBytes::isEndBytes(std::span<const uint8_t> data, const uint8_t resultBytes[2])
{
    if (data.size() < 2 || !resultBytes)
        return false;
    return data[data.size() - 2] == resultBytes[0] && data[data.size() - 1] == resultBytes[1];
}

bool FMBytes::isEnd9000Bytes(std::span<const uint8_t> data)
{
    static constexpr uint8_t kDone[2] = {0x90, 0x00};
    return isEndBytes(data, kDone);
}

int64_t FMBytes::toIntegerBytes(std::span<const uint8_t> data)
{
    uint64_t value = 0;
    for (uint8_t byte : data)
        value = (value << 8) | byte;
    return static_cast<int64_t>(value);
}

int64_t FMBytes::toLongBytes(std::span<const uint8_t> data)
{
    return toIntegerBytes(data);
}

int32_t FMBytes::toIntBytes(std::span<const uint8_t> data)
{
    // Each byte is two hexadecimal digits of the text, so reading the text back
    // is the big-endian value, of which the top bits fall away.
    uint32_t value = 0;
    for (uint8_t byte : data)
        value = (value << 8) | byte;
    return static_cast<int32_t>(value);
}

int32_t FMBytes::toSignedIntBytes(const uint8_t *bytes, int length)
{
    constexpr int32_t kTwoTo24 = 16777216;
    if (!bytes || length != 3)
        return 0;
    const int32_t value = toIntBytes(std::span<const uint8_t>(bytes, 3));
    return bytes[0] >= 0x80 ? value - kTwoTo24 : value;
}
