/*
 * Converts bytes to upper-case hexadecimal text and back, two characters per byte. It also sets,
 * clears or reads one bit of a byte through a single mask helper that wraps the bit index.
 */
#include "cardclient/FMByteUtility.h"

#include "cardclient/core/bytes_util.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// A pair read as a number: a non-digit ends it, as a base-16 text parse does.
uint8_t pairValue(std::string_view pair)
{
    // Characters are read in order, so "4G" gives 4 and "G4" gives 0.
    unsigned value = 0;
    for (char c : pair) {
        const int digit = hex_digit_value(c);
        if (digit < 0 || digit > 15)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<uint8_t>(value);
}

uint8_t bitMask(int index)
{
    // Only the low five bits of the index count: 33 acts as 1, and 8 to 31 give a mask of 0, so
    // the byte is left as it is and getBit reads 0.
    return static_cast<uint8_t>(1u << (static_cast<unsigned>(index) & 0x1Fu));
}

} // namespace

std::string FMByteUtility::stringFromBytes(const uint8_t *bytes, size_t length)
{
    std::string text;
    // A null pointer gives "" whatever the length.
    if (!bytes)
        return text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

std::string FMByteUtility::stringFromData(std::span<const uint8_t> data)
{
    return stringFromBytes(data.data(), data.size());
}

std::vector<uint8_t> FMByteUtility::dataFromHexString(std::string_view text)
{
    std::vector<uint8_t> data;
    // The (size + 1) / 2 leaves room for a lone last character, which substr reads as its own
    // pair: "ABC" gives 0xAB, 0x0C.
    data.reserve((text.size() + 1) / 2);
    for (size_t i = 0; i < text.size(); i += 2)
        data.push_back(pairValue(text.substr(i, 2)));
    return data;
}

void FMByteUtility::setBit(uint8_t *byte, int index)
{
    if (byte)
        *byte = static_cast<uint8_t>(*byte | bitMask(index));
}

void FMByteUtility::clearBit(uint8_t *byte, int index)
{
    if (byte)
        *byte = static_cast<uint8_t>(*byte & ~bitMask(index));
}

int FMByteUtility::getBit(uint8_t byte, int index)
{
    return (byte & bitMask(index)) ? 1 : 0;
}
