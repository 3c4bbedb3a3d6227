#pragma once

#include <cstdint>
#include <ctime>

constexpr int32_t kBcdTimestampLength = 7;

// The 7-byte BCD stamp of the sign-in and sign-out bodies: century (year /
// 100 + 19 counted from 1900), year in the century, month, day, hour, minute,
// second, each as two BCD digits; a value above 98 is written FF. Uses the
// local time of the system sources' clock. Returns 1, or 0 without an output
// or when the local time cannot be had.
int bcd_timestamp(uint8_t out[7]);
int bcd_timestamp_at(std::time_t when, uint8_t out[7]);
