#pragma once

#include <cstdint>
#include <vector>

// An RSA key held as numbers: the key size in bits, the public exponent, the
// modulus and (for private operations) the private exponent, each exactly
// key-size/8 bytes, big-endian.
struct FM_RSA_KEY
{
    int32_t bits = 0;
    uint64_t publicExponent = 0;
    std::vector<uint8_t> modulus;
    std::vector<uint8_t> privateExponent;
};

constexpr int FM_RSA_PKCS1_PADDING = 1;
constexpr uint64_t kRsaPublicExponent = 65537;

// Key sizes from 512 to 4096 bits in steps of 128; the modulus must be
// bits/8 bytes and the private exponent bits/8 bytes or absent (a public key).
// Returns 0 or FM_ERR_RSA_KEY_SIZE (the holder is then unchanged).
int rsa_set_key(FM_RSA_KEY *holder, int32_t bits, uint64_t publicExponent, int32_t modulusLength, const uint8_t *modulus,
                int32_t privateExponentLength, const uint8_t *privateExponent);

// Each builds a fresh key from the holder and writes at most bits/8 bytes to
// `out`. Returns the output length, -1 when the operation fails, or
// FM_ERR_RSA_KEY when no key can be built from the holder.
int rsa_public_encrypt(const FM_RSA_KEY *holder, int32_t length, const uint8_t *data, uint8_t *out, int padding);
int rsa_private_decrypt(const FM_RSA_KEY *holder, int32_t length, const uint8_t *data, uint8_t *out, int padding);
