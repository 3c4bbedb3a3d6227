// Feeds arbitrary bytes to the card client's TLV search: the first byte is
// the tag, the second the room for the value, the rest the items. Walks the
// whole run of items too, and checks that every value found lies inside
// the data and that an item re-encoded is found again.
#include "FuzzRequire.h"

#include "cardclient/core/tlv.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t tag = data[0];
    const int32_t capacity = data[1];
    // An exact-size copy, so a read past the end is seen.
    const std::vector<uint8_t> items(data + 2, data + size);
    std::vector<uint8_t> value(static_cast<size_t>(capacity) + 1, 0xEE);
    int32_t valueLength = -1;
    int32_t itemSize = -1;
    const int result = tlv_find(items.empty() ? nullptr : items.data(), static_cast<int32_t>(items.size()), tag,
                                &valueLength, value.data(), &itemSize, capacity);
    if (result == 0) {
        require(valueLength >= 0 && valueLength <= capacity && itemSize >= valueLength + 2);
        require(value[static_cast<size_t>(capacity)] == 0xEE);
        std::vector<uint8_t> encoded;
        require(tlv_encode(tag, valueLength, value.data(), encoded) == 0);
        std::span<const uint8_t> again;
        require(tlv_find_view(encoded, tag, &again) == 0 && again.size() == static_cast<size_t>(valueLength));
        require(std::memcmp(again.data(), value.data(), again.size()) == 0);
    }
    for (std::span<const uint8_t> rest(items); !rest.empty();) {
        std::span<const uint8_t> found;
        int32_t size = 0;
        if (tlv_find_view(rest, rest[0], &found, &size) != 0)
            break;
        require(size > 0 && static_cast<size_t>(size) <= rest.size());
        require(found.data() >= rest.data() && found.data() + found.size() <= rest.data() + rest.size());
        rest = rest.subspan(static_cast<size_t>(size));
    }
    return 0;
}
