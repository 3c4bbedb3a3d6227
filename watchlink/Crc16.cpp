/*
 * Folds each byte into a CCITT-FALSE register seeded with 0xFFFF; empty data returns 0xFFFF.
 */
#include "watchlink/Crc16.h"

namespace {
constexpr quint16 InitialValue = 0xFFFF;
}

quint16 Crc16::ccittFalse(QByteArrayView data)
{
    // The table-free byte-at-a-time form of polynomial 0x1021.
    quint16 crc = InitialValue;
    for (char c : data) {
        // Swapping bytes moves the high byte low for the input XOR.
        crc = static_cast<quint16>((crc >> 8) | (crc << 8));
        crc ^= static_cast<quint8>(c);
        crc ^= static_cast<quint8>(crc & 0xFF) >> 4;
        crc ^= static_cast<quint16>(crc << 12);
        crc ^= static_cast<quint16>((crc & 0xFF) << 5);
    }
    return crc;
}
