/*
 * Pins down tlv_encode and tlv_find for one-byte tags. Lengths under 255 take one length byte,
 * longer ones take FF and two big-endian bytes, and lengths past 65535 are refused. Besides the
 * value, tlv_find reports an item size that a caller uses to step to the next item, as the list
 * walk shows.
 */
#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/tlv.h"

#include <gtest/gtest.h>

namespace {

TEST(Tlv, LengthFormAroundTheLongFormBoundary)
{
    const struct
    {
        size_t length;
        const char *head;
    } cases[] = {{0, "41 00"}, {254, "41 FE"}, {255, "41 FF 00 FF"}, {300, "41 FF 01 2C"}, {65535, "41 FF FF FF"}};
    for (const auto &c : cases) {
        const auto value = filled(c.length, 0x5A);
        std::vector<uint8_t> out;
        int32_t written = 0;
        ASSERT_EQ(tlv_encode(0x41, static_cast<int32_t>(value.size()), value.data(), out, &written), 0);
        EXPECT_EQ(toVector(std::span(out).first(out.size() - c.length)), hex(c.head)) << c.length;
        // written counts tag, length and value together.
        EXPECT_EQ(static_cast<size_t>(written), out.size());
        EXPECT_EQ(toVector(std::span(out).last(c.length)), value);
    }
}

TEST(Tlv, ValueLengthsBeyondSixteenBitsAreRefused)
{
    const auto value = filled(65536, 1);
    std::vector<uint8_t> out = hex("AA");
    // Both refusals leave the output vector as it was.
    EXPECT_EQ(tlv_encode(0x41, 65536, value.data(), out), FM_ERR_TLV_LENGTH);
    EXPECT_EQ(tlv_encode_value(value.data(), -1, out), FM_ERR_TLV_LENGTH);
    EXPECT_EQ(out, hex("AA"));
}

struct FindCase
{
    const char *name;
    std::vector<uint8_t> data;
    uint8_t tag;
    int result;
    std::vector<uint8_t> value;
    // Expected item size; -1 means the call leaves it unset.
    int32_t itemSize;
};

TEST(Tlv, FindTable)
{
    const auto longItem = concat({hex("41 FF 01 2C"), filled(300, 7)});
    // The long form for a length under 255 is refused. When the tag is absent, the item size is
    // that of the last item walked. When a value runs past the data, it is the size its header
    // claims: 2 plus 9 gives 11.
    const FindCase cases[] = {
        {"second item", hex("01 01 05 02 02 AA BB"), 0x02, 0, hex("AA BB"), 4},
        {"first item", hex("01 01 05 02 02 AA BB"), 0x01, 0, hex("05"), 3},
        {"empty value", hex("01 00 02 00"), 0x02, 0, {}, 2},
        {"long form", longItem, 0x41, 0, filled(300, 7), 304},
        {"long form after a short item", concat({hex("01 01 05"), longItem}), 0x41, 0, filled(300, 7), 304},
        {"long form announcing 16 bytes", hex("41 FF 00 10"), 0x41, FM_ERR_TLV_LENGTH, {}, -1},
        {"long form below 255", concat({hex("41 FF 00 FE"), filled(300, 0)}), 0x41, FM_ERR_TLV_LENGTH, {}, -1},
        {"one byte", hex("01"), 0x01, FM_ERR_TLV_LENGTH, {}, -1},
        {"tag absent", hex("01 00"), 0x02, FM_ERR_TLV_NOT_FOUND, {}, 2},
        {"trailing byte ignored", hex("01 01 05 02"), 0x02, FM_ERR_TLV_NOT_FOUND, {}, 3},
        {"value runs past the data", hex("01 01 05 02 05 AA"), 0x02, FM_ERR_TLV_LENGTH, {}, 7},
        {"earlier item runs past", hex("01 09 05 02 01 AA"), 0x02, FM_ERR_TLV_LENGTH, {}, 11},
        {"no data", {}, 0x01, FM_ERR_TLV_NO_DATA, {}, -1},
    };
    for (const FindCase &c : cases) {
        uint8_t value[400];
        int32_t valueLength = -1;
        int32_t itemSize = -1;
        // Empty data is passed as a null pointer.
        const int result = tlv_find(c.data.empty() ? nullptr : c.data.data(), static_cast<int32_t>(c.data.size()), c.tag,
                                    &valueLength, value, &itemSize, sizeof value);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(itemSize, c.itemSize) << c.name;
        if (c.result == 0)
            EXPECT_EQ(toVector({value, static_cast<size_t>(valueLength)}), c.value) << c.name;
        else
            EXPECT_EQ(valueLength, -1) << c.name;
    }
}

TEST(Tlv, ValueLongerThanTheRoomLeavesTheBufferUntouched)
{
    const auto data = hex("02 03 AA BB CC");
    uint8_t value[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    int32_t valueLength = -1;
    int32_t itemSize = -1;
    // A room of 2 for a 3-byte value fails, yet the item size of 5 is still reported.
    EXPECT_EQ(tlv_find(data.data(), 5, 0x02, &valueLength, value, &itemSize, 2), FM_ERR_TLV_LENGTH);
    EXPECT_EQ(toVector(value), hex("EE EE EE EE"));
    EXPECT_EQ(valueLength, -1);
    EXPECT_EQ(itemSize, 5);
}

TEST(Tlv, WalkingAListFromTheItemAfterEachFind)
{
    const auto list = hex("1A 02 01 02 1A 00 1A 01 03");
    std::vector<std::vector<uint8_t>> items;
    std::span<const uint8_t> rest(list);
    while (!rest.empty()) {
        std::span<const uint8_t> value;
        int32_t size = 0;
        ASSERT_EQ(tlv_find_view(rest, 0x1A, &value, &size), 0);
        items.push_back(toVector(value));
        // Items of 4, 2 and 3 bytes consume all 9 bytes, and the 1A 00 item yields an empty value.
        rest = rest.subspan(static_cast<size_t>(size));
    }
    EXPECT_EQ(items, (std::vector<std::vector<uint8_t>>{hex("01 02"), {}, hex("03")}));
}

} // namespace
