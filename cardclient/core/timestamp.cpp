/*
 * Turns a time into the seven BCD bytes of the stamp, either from the system sources' clock or
 * from a given time, read as local time.
 */
#include "cardclient/core/timestamp.h"

#include "cardclient/core/system_sources.h"

namespace {

constexpr int kLargestBcd = 98;

uint8_t bcd(int value)
{
    if (value < 0 || value > kLargestBcd)
        return 0xFF;
    // The tens go in the high nibble: 47 becomes (4 << 4) | 7 = 0x47, while a negative value or
    // one above 98 becomes 0xFF.
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

} // namespace

int bcd_timestamp_at(std::time_t when, uint8_t out[7])
{
    std::tm local{};
    if (!out || !localtime_r(&when, &local))
        return 0;
    // tm_year counts from 1900, so a tm_year of 124 gives the century 124 / 100 + 19 = 20 and the
    // year 24.
    const int fields[kBcdTimestampLength] = {local.tm_year / 100 + 19, local.tm_year % 100, local.tm_mon + 1,
                                             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    for (int i = 0; i < kBcdTimestampLength; ++i)
        out[i] = bcd(fields[i]);
    return 1;
}

int bcd_timestamp(uint8_t out[7])
{
    if (!out)
        return 0;
    return bcd_timestamp_at(system_sources().now(), out);
}
