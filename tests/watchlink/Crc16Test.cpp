/*
 * Checks Crc16::ccittFalse against the standard check value and against a bit-at-a-time reference
 * over many lengths and every single byte.
 */
#include "watchlink/Crc16.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The bit-by-bit definition, to hold the byte-at-a-time form against.
quint16 bitwiseCcittFalse(QByteArrayView data)
{
    quint16 crc = 0xFFFF;
    for (char c : data) {
        // Each byte enters the top 8 bits, then 8 shifts apply polynomial 0x1021 whenever the top
        // bit falls out.
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

TEST(Crc16, KnownValues)
{
    EXPECT_EQ(Crc16::ccittFalse("123456789"), 0x29B1);
    EXPECT_EQ(Crc16::ccittFalse({}), 0xFFFF);
}

TEST(Crc16, MatchesTheBitwiseDefinitionForEveryByteValueAndLength)
{
    QByteArray data;
    for (int i = 0; i < 1024; ++i) {
        // 151 is odd, so i*151+7 modulo 256 runs through all 256 byte values.
        data.append(static_cast<char>((i * 151 + 7) & 0xFF));
        ASSERT_EQ(Crc16::ccittFalse(data), bitwiseCcittFalse(data)) << "length " << data.size();
    }
    for (int value = 0; value < 256; ++value) {
        const QByteArray one(1, static_cast<char>(value));
        ASSERT_EQ(Crc16::ccittFalse(one), bitwiseCcittFalse(one)) << value;
    }
}

} // namespace
