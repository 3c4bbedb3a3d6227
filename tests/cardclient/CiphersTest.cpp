/*
 * Checks the core's cipher primitives against fixed answers and round trips: single and triple DES
 * blocks, the body padding scheme built on them, the DES MAC, CRC-16, the BCD clock stamp and RSA
 * key setup and PKCS #1 encryption. Each expected value comes either from a literal table or from
 * desBlock, so a fault in des_ecb or des3_ecb would show first in the DES tests. The timestamp
 * test swaps the clock in system_sources and restores it before testing the null case.
 */
#include "tests/cardclient/CardTestBytes.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_RSA_KEY.h"
#include "cardclient/core/cipher.h"
#include "cardclient/core/crc16.h"
#include "cardclient/core/system_sources.h"
#include "cardclient/core/timestamp.h"
#include "sim/cardplatform/CardRsaPair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// An 8-byte key selects single DES and any other key selects triple DES. EXPECT_EQ is used instead
// of ASSERT_EQ because gtest's ASSERT macros can only be used in functions returning void.
std::vector<uint8_t> desBlock(const std::vector<uint8_t> &key, const std::vector<uint8_t> &in, int direction)
{
    std::vector<uint8_t> out(8);
    EXPECT_EQ(key.size() == 8 ? des_ecb(key.data(), in.data(), out.data(), direction)
                              : des3_ecb(key.data(), in.data(), out.data(), direction),
              0);
    return out;
}

// Published single-DES examples (FIPS 81's "Now is t", the textbook key
// 133457799BBCDFF1, a weak-looking pair that enciphers to zero, and a
// known-answer row of NIST's variable-plaintext test).
struct DesExample
{
    const char *key;
    const char *plain;
    const char *cipher;
};
const DesExample kDesExamples[] = {
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
};

TEST(Ciphers, SingleDesGivesThePublishedExamplesBothWays)
{
    for (const DesExample &e : kDesExamples) {
        EXPECT_EQ(desBlock(hex(e.key), hex(e.plain), FM_ENCRYPT), hex(e.cipher)) << e.key;
        EXPECT_EQ(desBlock(hex(e.key), hex(e.cipher), FM_DECRYPT), hex(e.plain)) << e.key;
    }
}

TEST(Ciphers, TripleDesWithEqualHalvesIsSingleDes)
{
    // With both halves equal, encrypt-decrypt-encrypt under the same key cancels down to one
    // encryption, so the single-DES answers must still hold.
    for (const DesExample &e : kDesExamples)
        EXPECT_EQ(desBlock(concat({hex(e.key), hex(e.key)}), hex(e.plain), FM_ENCRYPT), hex(e.cipher)) << e.key;
}

TEST(Ciphers, TripleDesIsEncryptK1DecryptK2EncryptK1)
{
    const auto k1 = hex("0123456789ABCDEF");
    const auto k2 = hex("FEDCBA9876543210");
    const auto plain = hex("4E6F772069732074");
    // The reference value is built by hand from three single-DES steps, so the triple-DES path is
    // checked against des_ecb rather than against itself.
    const auto expected = desBlock(k1, desBlock(k2, desBlock(k1, plain, FM_ENCRYPT), FM_DECRYPT), FM_ENCRYPT);
    const auto key = concat({k1, k2});
    EXPECT_EQ(desBlock(key, plain, FM_ENCRYPT), expected);
    EXPECT_EQ(desBlock(key, expected, FM_DECRYPT), plain);
}

TEST(Ciphers, BodyPaddingAlwaysAddsTheMarker)
{
    const auto key = hex("0123456789ABCDEF FEDCBA9876543210");
    const struct
    {
        int32_t length;
        size_t enciphered;
    } cases[] = {{0, 8}, {7, 8}, {8, 16}, {1024, 1032}};
    for (const auto &c : cases) {
        const auto plain = filled(static_cast<size_t>(c.length), 0x41);
        std::vector<uint8_t> cipher;
        ASSERT_EQ(body_encrypt(key.data(), plain.data(), c.length, cipher), 0);
        EXPECT_EQ(cipher.size(), c.enciphered) << c.length;
        std::vector<uint8_t> back;
        ASSERT_EQ(body_decrypt(key.data(), cipher.data(), static_cast<int32_t>(cipher.size()), back), 0);
        EXPECT_EQ(back, plain) << c.length;
    }
    std::vector<uint8_t> empty;
    ASSERT_EQ(body_encrypt(key.data(), nullptr, 0, empty), 0);
    // An empty body still enciphers to one block: the marker followed by seven zero bytes.
    EXPECT_EQ(empty, desBlock(key, hex("80 00 00 00 00 00 00 00"), FM_ENCRYPT));
}

TEST(Ciphers, BodyUnpaddingTable)
{
    const auto key = hex("0123456789ABCDEF FEDCBA9876543210");
    const struct
    {
        const char *plain;
        int result;
        const char *body;
    } cases[] = {
        {"41 42 80 00 00 00 00 00", 0, "41 42"},
        {"41 42 43 44 45 46 47 48", FM_ERR_PADDING, ""},
        {"41 80 55 80 66 00 00 00", 0, "41 80 55"},      // the last marker counts, what follows it is dropped
        {"80 00 00 00 00 00 00 00", 0, ""},
        {"80 41 42 43 44 45 46 47 41 42 43 44 45 46 47 48", FM_ERR_PADDING, ""}, // only the final 8 bytes are searched
    };
    for (const auto &c : cases) {
        const auto plain = hex(c.plain);
        std::vector<uint8_t> cipher;
        // Each 8-byte block is enciphered on its own, so these cases only decode if body_decrypt
        // treats the blocks independently.
        for (size_t at = 0; at < plain.size(); at += 8) {
            const auto block = desBlock(key, {plain.begin() + static_cast<long>(at), plain.begin() + static_cast<long>(at) + 8},
                                        FM_ENCRYPT);
            cipher.insert(cipher.end(), block.begin(), block.end());
        }
        // The output starts as one sentinel byte. On success it must be replaced by the body, and
        // on failure it must stay untouched.
        std::vector<uint8_t> out = hex("EE");
        EXPECT_EQ(body_decrypt(key.data(), cipher.data(), static_cast<int32_t>(cipher.size()), out), c.result) << c.plain;
        EXPECT_EQ(out, c.result == 0 ? hex(c.body) : hex("EE")) << c.plain;
    }
    std::vector<uint8_t> out;
    // Three bytes is not a whole block. Empty input is accepted as a length but has no marker, so
    // it fails on padding instead.
    EXPECT_EQ(body_decrypt(key.data(), hex("01 02 03").data(), 3, out), FM_ERR_BLOCK_LENGTH);
    EXPECT_EQ(body_decrypt(key.data(), nullptr, 0, out), FM_ERR_PADDING);
}

TEST(Ciphers, MacChainsSingleDesOverThePaddedData)
{
    // The ANSI X9.9 example: key 0123456789ABCDEF over "7654321 Now is the
    // time for " and four zero bytes chains to F1D30F6849312CA4; the MAC's
    // own padding adds one more block of 80 00 ... on top.
    const auto key = hex("0123456789ABCDEF");
    const auto data = hex("37363534333231204E6F77206973207468652074696D6520666F722000000000");
    // The chained value's first byte F1 XOR the marker 80 gives 71. Enciphering that is the MAC's
    // own padding block, and the MAC is the first four bytes of the result.
    const auto last = desBlock(key, hex("71D30F6849312CA4"), FM_ENCRYPT); // chain XOR 80 00 ...
    uint8_t mac[4] = {};
    const uint8_t zero[8] = {};
    ASSERT_EQ(des_mac(key.data(), zero, data.data(), static_cast<int32_t>(data.size()), mac), 0);
    EXPECT_EQ(toVector(mac), toVector(std::span(last).first(4)));

    // The initial value enters the first block.
    const auto iv = hex("0102030405060708");
    ASSERT_EQ(des_mac(key.data(), iv.data(), nullptr, 0, mac), 0);
    // With no data, the only block is the padding 80 00 … XORed with the initial value, which
    // gives 81 02 03 … 08.
    const auto first = desBlock(key, hex("81 02 03 04 05 06 07 08"), FM_ENCRYPT);
    EXPECT_EQ(toVector(mac), toVector(std::span(first).first(4)));
}

TEST(Ciphers, Crc16Xmodem)
{
    const std::string digits = "123456789";
    const std::string abc = "abc";
    EXPECT_EQ(crc16_ccitt(reinterpret_cast<const uint8_t *>(digits.data()), 9), 0x31C3);
    EXPECT_EQ(crc16_ccitt(reinterpret_cast<const uint8_t *>(abc.data()), 3), 0x9DD6);
    // An empty input yields 0, which means the register starts at zero, as the XMODEM variant
    // does.
    EXPECT_EQ(crc16_ccitt(nullptr, 0), 0);
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A value of -1 lets mktime decide daylight saving, so the stamped hour comes out as the hour
    // asked for.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

TEST(Ciphers, BcdStampOfTheLocalTime)
{
    const struct
    {
        std::time_t when;
        const char *stamp;
    } cases[] = {
        {localTime(2026, 12, 10, 23, 5, 7), "20 26 12 10 23 05 07"},
        {localTime(1998, 1, 2, 0, 0, 59), "19 98 01 02 00 00 59"},
        {localTime(2099, 6, 1, 8, 0, 0), "20 FF 06 01 08 00 00"}, // 98 is the largest value written
    };
    for (const auto &c : cases) {
        // The lambda captures c by reference and is only called inside bcd_timestamp during this
        // iteration, so it never outlives the case.
        system_sources().now = [&] { return c.when; };
        uint8_t out[7] = {};
        EXPECT_EQ(bcd_timestamp(out), 1);
        EXPECT_EQ(toVector(out), hex(c.stamp)) << c.stamp;
    }
    // The real clock is restored before the null check so that a failure there cannot leave the
    // fake clock installed for later tests.
    system_sources_reset();
    EXPECT_EQ(bcd_timestamp(nullptr), 0);
}

TEST(Ciphers, RsaKeySizes)
{
    const auto bytes = filled(512, 0xC3);
    const struct
    {
        int32_t bits;
        int32_t modulus;
        int32_t exponent;
        int result;
    } cases[] = {
        {512, 64, 64, 0},         {1024, 128, 128, 0},        {4096, 512, 512, 0},
        {1024, 128, 0, 0},        {1000, 125, 125, FM_ERR_RSA_KEY_SIZE},
        {384, 48, 48, FM_ERR_RSA_KEY_SIZE}, {4224, 528, 528, FM_ERR_RSA_KEY_SIZE},
        {1024, 127, 128, FM_ERR_RSA_KEY_SIZE}, {1024, 128, 64, FM_ERR_RSA_KEY_SIZE},
    };
    for (const auto &c : cases) {
        FM_RSA_KEY key;
        EXPECT_EQ(rsa_set_key(&key, c.bits, 65537, c.modulus, bytes.data(), c.exponent, bytes.data()), c.result)
            << c.bits << " " << c.modulus << " " << c.exponent;
    }
}

TEST(Ciphers, RsaPkcs1RoundTripAndFailures)
{
    const CardRsaPair pair = CardRsaPair::generate(1024);
    ASSERT_TRUE(pair.isValid());
    const FM_RSA_KEY publicKey = pair.publicKey();
    const FM_RSA_KEY privateKey = pair.privateKey();
    const auto secret = filled(36, 0x5C);
    uint8_t cipher[128];
    // A 1024-bit key always gives a 128-byte ciphertext. Decryption returns the recovered length,
    // here 36.
    ASSERT_EQ(rsa_public_encrypt(&publicKey, 36, secret.data(), cipher, FM_RSA_PKCS1_PADDING), 128);
    uint8_t plain[128];
    ASSERT_EQ(rsa_private_decrypt(&privateKey, 128, cipher, plain, FM_RSA_PKCS1_PADDING), 36);
    EXPECT_EQ(toVector({plain, 36}), secret);

    // Flipping one ciphertext bit must break the padding check, so decryption returns -1 instead
    // of returning garbage.
    cipher[5] ^= 0x01;
    EXPECT_EQ(rsa_private_decrypt(&privateKey, 128, cipher, plain, FM_RSA_PKCS1_PADDING), -1);
    // A public key lacks the private part, and a default-constructed key has nothing at all. Both
    // are refused with FM_ERR_RSA_KEY before any arithmetic.
    EXPECT_EQ(rsa_private_decrypt(&publicKey, 128, cipher, plain, FM_RSA_PKCS1_PADDING), FM_ERR_RSA_KEY);
    const FM_RSA_KEY none;
    EXPECT_EQ(rsa_public_encrypt(&none, 36, secret.data(), cipher, FM_RSA_PKCS1_PADDING), FM_ERR_RSA_KEY);
    // PKCS #1 v1.5 leaves room for at most 117 bytes under a 1024-bit key.
    const auto tooLong = filled(118, 1);
    // 117 is 128 minus the 11 bytes of v1.5 padding overhead, so 118 bytes are rejected.
    EXPECT_EQ(rsa_public_encrypt(&publicKey, 118, tooLong.data(), cipher, FM_RSA_PKCS1_PADDING), -1);
}

} // namespace
