#pragma once

#include "sim/cardplatform/SimCardCall.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Reading a call's items.
namespace SimCardItems {
std::string text(const SimCardCall &call, uint8_t tag);
std::vector<uint8_t> bytes(const SimCardCall &call, uint8_t tag);
// A one-byte item, or nothing.
std::optional<uint8_t> byte(const SimCardCall &call, uint8_t tag);
// The items of a reply: tag and value, one after the other.
void put(std::vector<uint8_t> &out, uint8_t tag, std::span<const uint8_t> value);
void putText(std::vector<uint8_t> &out, uint8_t tag, const std::string &text);
void putByte(std::vector<uint8_t> &out, uint8_t tag, uint8_t value);
// Four bytes, high byte first.
void putWord(std::vector<uint8_t> &out, uint8_t tag, uint32_t value);
std::vector<uint8_t> item(uint8_t tag, std::span<const uint8_t> value);
uint32_t bigEndian(std::span<const uint8_t> bytes);
} // namespace SimCardItems
