/*
 * Reads a call's items and appends tag-value items to a reply buffer through tlv_encode. The
 * readers turn a missing item into an empty value or into nothing, and each writer appends, so
 * successive put calls build one reply.
 */
#include "sim/cardplatform/business/SimCardItems.h"

#include "cardclient/core/tlv.h"

#include <algorithm>

namespace SimCardItems {

std::vector<uint8_t> bytes(const SimCardCall &call, uint8_t tag)
{
    // A missing item and an empty one both come back as an empty vector.
    return call.item(tag).value_or(std::vector<uint8_t>());
}

std::string text(const SimCardCall &call, uint8_t tag)
{
    const std::vector<uint8_t> value = bytes(call, tag);
    return std::string(value.begin(), value.end());
}

std::optional<uint8_t> byte(const SimCardCall &call, uint8_t tag)
{
    const auto value = call.item(tag);
    // Any other length, including zero or two bytes, gives nothing rather than a cut-down value.
    return value && value->size() == 1 ? std::optional<uint8_t>(value->front()) : std::nullopt;
}

void put(std::vector<uint8_t> &out, uint8_t tag, std::span<const uint8_t> value)
{
    tlv_encode(tag, value, out);
}

void putText(std::vector<uint8_t> &out, uint8_t tag, const std::string &text)
{
    put(out, tag, std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

void putByte(std::vector<uint8_t> &out, uint8_t tag, uint8_t value)
{
    put(out, tag, std::span(&value, 1));
}

void putWord(std::vector<uint8_t> &out, uint8_t tag, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    put(out, tag, bytes);
}

std::vector<uint8_t> item(uint8_t tag, std::span<const uint8_t> value)
{
    std::vector<uint8_t> out;
    put(out, tag, value);
    return out;
}

uint32_t bigEndian(std::span<const uint8_t> bytes)
{
    uint32_t value = 0;
    // Only the first four bytes count: {0x00, 0x01, 0x2C} gives 300, and an empty span gives 0.
    for (uint8_t byte : bytes.first(std::min<size_t>(bytes.size(), 4)))
        value = value << 8 | byte;
    return value;
}

} // namespace SimCardItems
