#pragma once

#include <cstdint>
#include <vector>

// Block ciphers of the card client, on OpenSSL's EVP interface: two-key
// triple DES (EDE, K1 = bytes 0-7, K2 = bytes 8-15) in ECB, and single DES
// as triple DES with K1 = K2, so that no legacy provider is needed.
enum FM_CIPHER_DIRECTION {
    FM_DECRYPT = 0,
    FM_ENCRYPT = 1,
};

constexpr int32_t kDesBlock = 8;
constexpr int32_t kDes3KeyLength = 16;
constexpr int32_t kMacLength = 4;
constexpr uint8_t kPaddingMarker = 0x80;

// One block each; 0, or FM_ERR_NO_MEMORY when the cipher library fails.
int des_ecb(const uint8_t key[8], const uint8_t in[8], uint8_t out[8], int direction);
int des3_ecb(const uint8_t key[16], const uint8_t in[8], uint8_t out[8], int direction);

// The body cipher: 0x80 and zero bytes up to the next multiple of 8 (always
// at least the 0x80), then every block under triple DES.
int body_encrypt(const uint8_t key[16], const uint8_t *data, int32_t length, std::vector<uint8_t> &out);
// Deciphers and drops everything from the last 0x80 among the final 8 bytes.
// Returns 0, FM_ERR_BLOCK_LENGTH (length not a multiple of 8), FM_ERR_PADDING
// (no data, or no 0x80 in the final 8 bytes) or FM_ERR_NO_MEMORY.
int body_decrypt(const uint8_t key[16], const uint8_t *data, int32_t length, std::vector<uint8_t> &out);

// ISO/IEC 9797-1 MAC algorithm 1 with single DES over the data padded like
// the body: the first 4 bytes of the last CBC block. 0 or FM_ERR_NO_MEMORY.
int des_mac(const uint8_t key[8], const uint8_t initialValue[8], const uint8_t *data, int32_t length, uint8_t mac[4]);
