/*
 * Turns the core's positive status codes into the decimal ids the error table uses, reading each
 * byte as two BCD digits.
 */
#include "cardclient/FMErrorId.h"

int32_t fm_bcd_decode(int32_t code)
{
    if (code <= 0)
        return 0;
    const auto bits = static_cast<uint32_t>(code);
    int32_t value = 0;
    int32_t scale = 1;
    for (int position = 0; position < 4; ++position) {
        const uint32_t byte = (bits >> (8 * position)) & 0xFF;
        const uint32_t high = byte >> 4;
        const uint32_t low = byte & 0x0F;
        if (high > 9 || low > 9)
            break;
        // Each byte adds its digits at the next power of 100: 0x0110 gives 10 + 1 × 100 = 110.
        value += static_cast<int32_t>(high * 10 + low) * scale;
        if (position < 3)
            scale *= 100;
    }
    return value;
}

int32_t fm_error_id(int32_t code)
{
    if (code <= 0)
        return code;
    const int32_t decoded = fm_bcd_decode(code);
    return decoded != 0 ? decoded : kFMUndecodedStatusId;
}
