/*
 * Hexadecimal text conversion, byte-order conversion, system random bytes and an XOR checksum; the
 * functions share no state.
 */
#include "cardclient/core/bytes_util.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/system_sources.h"

namespace {

constexpr int kMaxHexDigits = 8;

int32_t randomSize(int kind)
{
    switch (kind) {
    case 1:
        return 8;
    case 2:
        return 16;
    default:
        return 4;
    }
}

} // namespace

int hex_digit_value(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    // Lower case runs on to z, so g-z give 16-35; callers that accept only hexadecimal must reject
    // values above 15, as hex_to_bytes does.
    if (character >= 'a' && character <= 'z')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

int hex_to_bytes(const char *text, uint8_t *out, int32_t capacity, int32_t *count)
{
    if (!text || (!out && capacity > 0))
        return 1;
    int32_t converted = 0;
    // Steps two characters at a time: for "A1F" with capacity 2 the pair gives 0xA1, then the lone
    // F writes 0xF0 to out[1] and the count stays 1.
    for (const char *at = text; *at; at += 2) {
        const int high = hex_digit_value(at[0]);
        if (high < 0 || high > 15)
            return 1;
        if (!at[1]) {
            if (converted < capacity)
                out[converted] = static_cast<uint8_t>(high << 4); // odd last digit: written, not counted
            break;
        }
        const int low = hex_digit_value(at[1]);
        if (low < 0 || low > 15 || converted >= capacity)
            return 1;
        out[converted++] = static_cast<uint8_t>((high << 4) | low);
    }
    if (count)
        *count = converted;
    return 0;
}

uint32_t hex_to_int(const char *text)
{
    if (!text)
        return 0;
    int length = 0;
    while (length < kMaxHexDigits && text[length])
        ++length;
    uint32_t value = 0;
    // Each digit shifts four bits less than the one before it: "1A2" gives 1<<8 | 10<<4 | 2 =
    // 0x1A2.
    for (int i = 0; i < length; ++i)
        value |= static_cast<uint32_t>(hex_digit_value(text[i])) << (4 * (length - 1 - i));
    return value;
}

uint32_t bytes_to_u32(const uint8_t *bytes, int32_t count, bool bigEndian)
{
    if (!bytes || count < 1)
        return 0;
    if (count > 4)
        count = 4;
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        // For bytes 12 34, big-endian gives 0x1234 and little-endian gives 0x3412.
        const int32_t shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
        value |= static_cast<uint32_t>(bytes[i]) << shift;
    }
    return value;
}

void u32_to_bytes(uint32_t value, uint8_t *out, int32_t count, bool bigEndian)
{
    if (!out)
        return;
    for (int32_t j = 0; j < count; ++j) {
        // Past four bytes the value repeats: count 6, big-endian, value 0x11223344 gives 33 44 11
        // 22 33 44.
        const auto byte = static_cast<uint8_t>(value >> (8 * (j % 4)));
        out[bigEndian ? count - 1 - j : j] = byte;
    }
}

int random_words(int kind, uint8_t *out, int32_t size)
{
    const int32_t needed = randomSize(kind);
    if (!out || size < needed)
        return FM_ERR_RANDOM_SIZE;
    // Only the kind's size is filled, even when `size` is larger.
    return system_sources().random(out, static_cast<size_t>(needed)) ? 0 : FM_ERR_RANDOM_SIZE;
}

uint8_t xor_checksum(const uint8_t *bytes, int32_t count)
{
    uint8_t sum = 0;
    for (int32_t i = 0; bytes && i < count; ++i)
        sum ^= bytes[i];
    return sum;
}
