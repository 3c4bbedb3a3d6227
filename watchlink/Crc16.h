#pragma once

#include <QByteArrayView>

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no
// final XOR; "123456789" gives 0x29B1), the checksum the firmware offer
// carries for the whole image.
class Crc16
{
public:
    static quint16 ccittFalse(QByteArrayView data);
};
