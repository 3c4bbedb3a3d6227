#pragma once

#include <cstdint>

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit
// first, no reflection, no final XOR ("123456789" gives 0x31C3).
uint16_t crc16_ccitt(const uint8_t *data, int32_t length);
