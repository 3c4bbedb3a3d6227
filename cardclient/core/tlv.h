#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One tag-length-value item of a card-client message. The length is one byte
// for 0 to 254; for 255 and more it is 0xFF and a 16-bit big-endian number,
// so 255 bytes are written FF 00 FF, never as the single byte FF.
struct FM_TLV
{
    uint8_t tag = 0;
    std::vector<uint8_t> value;
};

constexpr int32_t kTlvShortLengthMax = 254;
constexpr int32_t kTlvLengthMax = 0xFFFF;
constexpr uint8_t kTlvLongForm = 0xFF;

// Appends the length in the item form, then the value; a length of 0 writes
// the single byte 00. Returns 0, or FM_ERR_TLV_LENGTH for a length outside
// 0-65535 (nothing appended). `written` (optional) counts the bytes added.
int tlv_encode_value(const uint8_t *value, int32_t length, std::vector<uint8_t> &out, int32_t *written = nullptr);
// The same with the tag in front; `written` counts the tag.
int tlv_encode(uint8_t tag, int32_t length, const uint8_t *value, std::vector<uint8_t> &out, int32_t *written = nullptr);
inline int tlv_encode(uint8_t tag, std::span<const uint8_t> value, std::vector<uint8_t> &out)
{
    return tlv_encode(tag, static_cast<int32_t>(value.size()), value.data(), out);
}

// Finds the first item with the tag and copies its value into `value`
// (room for `capacity` bytes). Returns 0, FM_ERR_TLV_NO_DATA, FM_ERR_TLV_LENGTH
// (data shorter than an item, an item running past the data, a malformed long
// form, a value longer than the capacity) or FM_ERR_TLV_NOT_FOUND. `itemSize`
// holds the size of the last item looked at, also on failure; the value and
// its length are written only on success.
int tlv_find(const uint8_t *data, int32_t length, uint8_t tag, int32_t *valueLength, uint8_t *value, int32_t *itemSize,
             int32_t capacity);
// The same search without a copy: `value` views the item's value inside the data.
int tlv_find_view(std::span<const uint8_t> data, uint8_t tag, std::span<const uint8_t> *value, int32_t *itemSize = nullptr);
