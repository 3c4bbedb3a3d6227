#pragma once

#include <cstdint>

// The card platform answers a refusal with two status bytes that the core
// returns as a positive code (10 00 comes back as 0x1000); read as four BCD
// digits they give the status the error table knows (1000).

// The BCD value of a positive code: the bytes from the lowest up, at most
// four, each giving two decimal digits; decoding stops at the first byte
// that is not BCD and keeps what it has (0x12A0 gives 0, 0xA001 gives 1).
// Zero and negative codes give 0.
int32_t fm_bcd_decode(int32_t code);

// Given to a positive code whose BCD value comes to 0, so that it never reads
// as success; one above the largest four-digit-pair value, so no table entry
// and no decoded status can have it.
inline constexpr int32_t kFMUndecodedStatusId = 100000000;

// The id an exception carries for a core code: a positive code is decoded
// (kFMUndecodedStatusId when that comes to 0); zero and negative codes (the
// core's local codes) stay as they are.
int32_t fm_error_id(int32_t code);
