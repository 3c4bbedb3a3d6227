/*
 * Writes and reads the tag-length-value items of card-client messages. Encoding appends to the
 * caller's vector, with a one-byte length up to 254 and the FF-marked 16-bit form above. The
 * search walks the items in order from the start, checks that each fits in the data, and stops at
 * the first matching tag; tlv_find wraps it and copies the value out.
 */
#include "cardclient/core/tlv.h"

#include "cardclient/core/FM_ERROR.h"

#include <cstring>

namespace {

constexpr int32_t kShortHeader = 2;
constexpr int32_t kLongHeader = 4;
// 259 bytes: the 4-byte long header plus the shortest value, 255, that the long form may carry.
constexpr int32_t kLongFormMinimum = kLongHeader + kTlvShortLengthMax + 1;

} // namespace

int tlv_encode_value(const uint8_t *value, int32_t length, std::vector<uint8_t> &out, int32_t *written)
{
    if (length < 0 || length > kTlvLengthMax || (length > 0 && !value))
        return FM_ERR_TLV_LENGTH;
    const size_t before = out.size();
    if (length <= kTlvShortLengthMax) {
        out.push_back(static_cast<uint8_t>(length));
    } else {
        // A length of 300 is written FF 01 2C: the marker, then the high and low bytes.
        out.push_back(kTlvLongForm);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    }
    if (length > 0)
        out.insert(out.end(), value, value + length);
    if (written)
        *written = static_cast<int32_t>(out.size() - before);
    return 0;
}

int tlv_encode(uint8_t tag, int32_t length, const uint8_t *value, std::vector<uint8_t> &out, int32_t *written)
{
    // Checked before the tag is pushed, so a bad length leaves `out` unchanged; the value encoding
    // below then cannot fail, and its result is not read.
    if (length < 0 || length > kTlvLengthMax || (length > 0 && !value))
        return FM_ERR_TLV_LENGTH;
    out.push_back(tag);
    int32_t valueWritten = 0;
    tlv_encode_value(value, length, out, &valueWritten);
    if (written)
        *written = valueWritten + 1;
    return 0;
}

int tlv_find_view(std::span<const uint8_t> data, uint8_t tag, std::span<const uint8_t> *value, int32_t *itemSize)
{
    if (data.empty())
        return FM_ERR_TLV_NO_DATA;
    // Stays FM_ERR_TLV_LENGTH when the data is a single byte; becomes not-found once a whole item
    // has been skipped.
    int result = FM_ERR_TLV_LENGTH;
    size_t at = 0;
    while (data.size() - at >= kShortHeader) {
        const size_t remaining = data.size() - at;
        const uint8_t itemTag = data[at];
        int32_t header = kShortHeader;
        int32_t valueLength = data[at + 1];
        if (data[at + 1] == kTlvLongForm) {
            if (remaining < static_cast<size_t>(kLongFormMinimum))
                return FM_ERR_TLV_LENGTH;
            valueLength = (data[at + 2] << 8) | data[at + 3];
            // A long-form length of 254 or less is refused, since such lengths take the one-byte
            // form.
            if (valueLength <= kTlvShortLengthMax)
                return FM_ERR_TLV_LENGTH;
            header = kLongHeader;
        }
        const int32_t size = header + valueLength;
        if (itemSize)
            *itemSize = size;
        // A tag with length 5 and only 4 value bytes left gives size 7 against 6 remaining, so the
        // search fails.
        if (static_cast<size_t>(size) > remaining)
            return FM_ERR_TLV_LENGTH;
        if (itemTag == tag) {
            if (value)
                *value = data.subspan(at + header, valueLength);
            return 0;
        }
        at += size;
        result = FM_ERR_TLV_NOT_FOUND;
    }
    return result;
}

int tlv_find(const uint8_t *data, int32_t length, uint8_t tag, int32_t *valueLength, uint8_t *value, int32_t *itemSize,
             int32_t capacity)
{
    if (!data || length <= 0)
        return FM_ERR_TLV_NO_DATA;
    std::span<const uint8_t> found;
    const int result = tlv_find_view(std::span<const uint8_t>(data, static_cast<size_t>(length)), tag, &found, itemSize);
    if (result != 0)
        return result;
    // A negative capacity refuses every value, even an empty one, because 0 is then larger than
    // the capacity.
    if (static_cast<int64_t>(found.size()) > capacity || (!value && !found.empty()))
        return FM_ERR_TLV_LENGTH;
    if (!found.empty())
        std::memcpy(value, found.data(), found.size());
    if (valueLength)
        *valueLength = static_cast<int32_t>(found.size());
    return 0;
}
