#pragma once

#include <cstdint>

// Byte helpers the layers of the core share.

// Converts pairs of hexadecimal characters (0-9, a-f, A-F), high digit first,
// into at most `capacity` bytes. Returns 0 with the count set, or 1 at the first
// other character or when the bytes would not fit (the bytes converted so far
// stay, the count is not set). An odd last digit becomes the high half of one
// more byte, written when there is room and not counted.
int hex_to_bytes(const char *text, uint8_t *out, int32_t capacity, int32_t *count);
// 0-9 for the digits, 10-15 for a-f and A-F, 16-35 for g-z, -1 for anything else.
int hex_digit_value(char character);
// The digit values of the first 8 characters at most, the first the most
// significant. The text must hold only hexadecimal digits.
uint32_t hex_to_int(const char *text);

// 1 to 4 bytes to a number; a count below 1 gives 0 and bytes past the fourth are ignored.
uint32_t bytes_to_u32(const uint8_t *bytes, int32_t count, bool bigEndian);
// Byte j of the value (from the least significant, modulo 4) goes to position
// count-1-j when big-endian, to position j otherwise.
void u32_to_bytes(uint32_t value, uint8_t *out, int32_t count, bool bigEndian);

// Random bytes from the system's source: kind 0 fills 4 bytes, kind 1 8 bytes,
// kind 2 16 bytes (other kinds 4). Returns 0, or FM_ERR_RANDOM_SIZE when `size`
// is too small for the kind or the source fails.
int random_words(int kind, uint8_t *out, int32_t size);

uint8_t xor_checksum(const uint8_t *bytes, int32_t count);
