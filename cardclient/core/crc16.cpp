/*
 * Computes a CRC-16 with polynomial 0x1021, one byte at a time, from a table built at compile
 * time.
 */
#include "cardclient/core/crc16.h"

#include <array>

namespace {

constexpr uint16_t kPolynomial = 0x1021;

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        // Byte 1 starts as 0x0100; seven shifts bring it to 0x8000 and the eighth overflows into
        // 0x1021, so kTable[1] is 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

} // namespace

uint16_t crc16_ccitt(const uint8_t *data, int32_t length)
{
    uint16_t crc = 0;
    for (int32_t i = 0; data && i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}
