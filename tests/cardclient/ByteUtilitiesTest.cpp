#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/FMByteUtility.h"
#include "cardclient/FMBytes.h"
#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/bytes_util.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/system_sources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ByteUtilities, HexTextOfBytesIsUpperCaseWithoutSeparators)
{
    EXPECT_EQ(FMByteUtility::stringFromData(hex("0A FF")), "0AFF");
    EXPECT_EQ(FMByteUtility::stringFromData({}), "");
    EXPECT_EQ(FMByteUtility::stringFromBytes(nullptr, 4), "");
}

TEST(ByteUtilities, HexStringPairsStopAtTheFirstNonDigit)
{
    EXPECT_EQ(FMByteUtility::dataFromHexString("0aFF"), hex("0A FF"));
    EXPECT_EQ(FMByteUtility::dataFromHexString("1GG1"), hex("01 00"));
    EXPECT_EQ(FMByteUtility::dataFromHexString("ABC"), hex("AB 0C"));
}

TEST(ByteUtilities, StatusWordAtTheEnd)
{
    const struct
    {
        const char *data;
        bool done;
    } cases[] = {{"90 00", true}, {"00 90 00", true}, {"90", false}, {"", false}, {"90 01", false}};
    for (const auto &c : cases)
        EXPECT_EQ(FMBytes::isEnd9000Bytes(hex(c.data)), c.done) << c.data;
}

TEST(ByteUtilities, BigEndianNumbers)
{
    const struct
    {
        const char *data;
        int64_t value;
    } cases[] = {{"01 00", 256}, {"00 00 27 10", 10000}, {"", 0}, {"FF FF FF FF FF FF", 0xFFFFFFFFFFFFLL}};
    for (const auto &c : cases) {
        EXPECT_EQ(FMBytes::toIntegerBytes(hex(c.data)), c.value) << c.data;
        EXPECT_EQ(FMBytes::toLongBytes(hex(c.data)), c.value) << c.data;
    }
    EXPECT_EQ(FMBytes::toIntBytes(hex("FF FF FF FF")), -1);
    EXPECT_EQ(FMBytes::toIntBytes(hex("01 00 00 00 10")), 0x10);
}

TEST(ByteUtilities, SignedTwentyFourBitNumbers)
{
    const struct
    {
        const char *data;
        int32_t value;
    } cases[] = {{"FF FF 9C", -100}, {"01 86 A0", 100000}, {"7F FF FF", 8388607}, {"80 00 00", -8388608}};
    for (const auto &c : cases)
        EXPECT_EQ(FMBytes::toSignedIntBytes(hex(c.data).data(), 3), c.value) << c.data;
    EXPECT_EQ(FMBytes::toSignedIntBytes(hex("FF FF").data(), 2), 0);
    EXPECT_EQ(FMBytes::toSignedIntBytes(hex("00 FF FF 9C").data(), 4), 0);
}

TEST(ByteUtilities, BitIndexIsTakenModuloThirtyTwo)
{
    EXPECT_EQ(FMByteUtility::getBit(0x80, 7), 1);
    EXPECT_EQ(FMByteUtility::getBit(0x80, 39), 1);
    EXPECT_EQ(FMByteUtility::getBit(0x80, 6), 0);
    uint8_t byte = 0;
    FMByteUtility::setBit(&byte, 33);
    EXPECT_EQ(byte, 0x02);
    FMByteUtility::clearBit(&byte, 1);
    EXPECT_EQ(byte, 0x00);
}

TEST(ByteUtilities, HexToBytesConvertsPairsAndReportsBadCharacters)
{
    uint8_t out[4] = {};
    int32_t count = -1;
    EXPECT_EQ(hex_to_bytes("0a1B", out, 4, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(toVector({out, 2}), hex("0A 1B"));

    count = -1;
    EXPECT_EQ(hex_to_bytes("0a1", out, 4, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0x10);

    count = -1;
    EXPECT_EQ(hex_to_bytes("0x", out, 4, &count), 1);
    EXPECT_EQ(count, -1);
}

TEST(ByteUtilities, HexToBytesNeverWritesPastItsOutput)
{
    uint8_t out[3] = {0xEE, 0xEE, 0xEE};
    int32_t count = -1;
    EXPECT_EQ(hex_to_bytes("010203", out, 2, &count), 1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(out[2], 0xEE);
    // An odd last digit without room is dropped rather than written.
    EXPECT_EQ(hex_to_bytes("01020", out, 2, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[2], 0xEE);
}

TEST(ByteUtilities, DigitValuesAndHexToInt)
{
    const struct
    {
        char c;
        int value;
    } digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', 16}, {'z', 35}, {'G', -1}, {' ', -1}};
    for (const auto &d : digits)
        EXPECT_EQ(hex_digit_value(d.c), d.value) << d.c;
    EXPECT_EQ(hex_to_int("10001"), 0x10001u);
    EXPECT_EQ(hex_to_int("ffffFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(hex_to_int("123456789"), 0x12345678u);
}

TEST(ByteUtilities, IntegerPackingInEitherOrder)
{
    uint8_t out[4] = {};
    u32_to_bytes(0x11223344, out, 4, true);
    EXPECT_EQ(toVector(out), hex("11 22 33 44"));
    u32_to_bytes(0x11223344, out, 4, false);
    EXPECT_EQ(toVector(out), hex("44 33 22 11"));
    EXPECT_EQ(bytes_to_u32(hex("11 22 33 44").data(), 4, true), 0x11223344u);
    EXPECT_EQ(bytes_to_u32(hex("11 22 33 44").data(), 4, false), 0x44332211u);
    EXPECT_EQ(bytes_to_u32(hex("01 02").data(), 2, true), 0x0102u);
    EXPECT_EQ(bytes_to_u32(hex("01").data(), 0, true), 0u);
}

TEST(ByteUtilities, RandomWordsComeFromTheSystemSourceAndNeedRoom)
{
    system_sources().random = [](uint8_t *out, size_t count) {
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(i + 1);
        return true;
    };
    uint8_t out[16] = {};
    EXPECT_EQ(random_words(2, out, 16), 0);
    EXPECT_EQ(out[15], 16);
    EXPECT_EQ(random_words(1, out, 4), FM_ERR_RANDOM_SIZE);
    EXPECT_EQ(random_words(2, out, 8), FM_ERR_RANDOM_SIZE);
    EXPECT_EQ(random_words(0, out, 4), 0);
    system_sources().random = [](uint8_t *, size_t) { return false; };
    EXPECT_EQ(random_words(1, out, 8), FM_ERR_RANDOM_SIZE);
    system_sources_reset();
}

TEST(ByteUtilities, XorChecksum)
{
    EXPECT_EQ(xor_checksum(hex("01 02 04 80").data(), 4), 0x87);
    EXPECT_EQ(xor_checksum(nullptr, 0), 0);
}

TEST(ByteUtilities, BufferAssignKeepsContentForAnEmptyRange)
{
    FM_BYTES buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    const auto first = hex("01 02");
    EXPECT_EQ(buffer.assign(first.data(), 2), 1);
    EXPECT_EQ(buffer.assign(first.data(), 0), 0);
    EXPECT_EQ(buffer.assign(nullptr, 5), 0);
    EXPECT_EQ(toVector(buffer.bytes()), first);

    FM_BYTES copy(buffer);
    buffer.clear();
    EXPECT_EQ(buffer.length(), 0);
    EXPECT_EQ(toVector(copy.bytes()), first);
}

TEST(ByteUtilities, DumpsAreOffByDefaultAndNeverShowPasswords)
{
    // Login message: user name "u", password "secret".
    const auto login = hex("10 22 02 01 75 03 06 73 65 63 72 65 74");
    debug_set_enabled(false);
    testing::internal::CaptureStderr();
    debug_dump_msg("LoginMsg Datagram:", login.data(), static_cast<int32_t>(login.size()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    debug_set_enabled(true);
    testing::internal::CaptureStderr();
    debug_dump_msg("LoginMsg Datagram:", login.data(), static_cast<int32_t>(login.size()));
    const auto shown = hex("01 02 03");
    debug_dump("Raw:", shown.data(), 3);
    debug_set_enabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Debug] LoginMsg Datagram:10220201750306************\n[Debug] Raw:010203\n");
}

TEST(ByteUtilities, DumpOfBytesThatAreNotItemsShowsOnlyTheirCount)
{
    const auto broken = hex("10 22 03 09 73 65 63");
    debug_set_enabled(true);
    testing::internal::CaptureStderr();
    debug_dump_msg("Sending msg:", broken.data(), static_cast<int32_t>(broken.size()));
    debug_set_enabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Debug] Sending msg:(7 bytes)\n");
}

} // namespace
