/*
 * Runs DES and two-key triple DES through OpenSSL's EVP interface. Each public function prepares
 * its key or padded buffer and hands whole blocks to runBlocks, which makes a fresh context per
 * call from one of two ciphers fetched once. The body cipher pads with 0x80 and zeros and strips
 * that padding when deciphering; the MAC pads the same way and keeps part of the last CBC block.
 */
#include "cardclient/core/cipher.h"

#include "cardclient/core/FM_ERROR.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

struct CipherDeleter
{
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};
struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// Fetched once: an implicit fetch on every call would cost more than the
// few blocks a message needs.
const EVP_CIPHER *des3Ecb()
{
    // A failed fetch leaves a null pointer, which runBlocks rejects before making a context.
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr));
    return cipher.get();
}

const EVP_CIPHER *des3Cbc()
{
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "DES-EDE-CBC", nullptr));
    return cipher.get();
}

// Runs whole blocks through the cipher without padding of its own.
bool runBlocks(const EVP_CIPHER *cipher, const uint8_t key[16], const uint8_t *iv, const uint8_t *in, int32_t length,
               uint8_t *out, int direction)
{
    // Padding is off, so a length that is not a multiple of 8 could not be completed; it is
    // refused before any context is made.
    if (!cipher || length % kDesBlock != 0)
        return false;
    const std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    // ECB ignores the null IV. FM_ENCRYPT maps to 1, and every other value, including unknown
    // ones, deciphers.
    if (!context || EVP_CipherInit_ex2(context.get(), cipher, key, iv, direction == FM_ENCRYPT ? 1 : 0, nullptr) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    int written = 0;
    if (length > 0 && EVP_CipherUpdate(context.get(), out, &written, in, length) != 1)
        return false;
    int tail = 0;
    // With padding off the final call adds nothing; the sum check makes sure every input byte came
    // out.
    return EVP_CipherFinal_ex(context.get(), out + written, &tail) == 1 && written + tail == length;
}

void doubledKey(const uint8_t key[8], uint8_t doubled[16])
{
    // Repeating the key makes K1 equal K2, so EDE collapses to single DES with that key.
    std::memcpy(doubled, key, kDesBlock);
    std::memcpy(doubled + kDesBlock, key, kDesBlock);
}

// The data followed by 0x80 and zero bytes up to the next multiple of 8.
std::vector<uint8_t> padded(const uint8_t *data, int32_t length)
{
    // Always one block more than the whole blocks in the data: length 3 gives 8 bytes with 0x80 at
    // index 3, and length 8 gives 16 bytes with 0x80 at index 8.
    std::vector<uint8_t> blocks(static_cast<size_t>((length / kDesBlock + 1) * kDesBlock), 0);
    if (length > 0)
        std::memcpy(blocks.data(), data, static_cast<size_t>(length));
    blocks[static_cast<size_t>(length)] = kPaddingMarker;
    return blocks;
}

} // namespace

int des3_ecb(const uint8_t key[16], const uint8_t in[8], uint8_t out[8], int direction)
{
    return runBlocks(des3Ecb(), key, nullptr, in, kDesBlock, out, direction) ? 0 : FM_ERR_NO_MEMORY;
}

int des_ecb(const uint8_t key[8], const uint8_t in[8], uint8_t out[8], int direction)
{
    uint8_t doubled[kDes3KeyLength];
    doubledKey(key, doubled);
    return des3_ecb(doubled, in, out, direction);
}

int body_encrypt(const uint8_t key[16], const uint8_t *data, int32_t length, std::vector<uint8_t> &out)
{
    if (length < 0 || (length > 0 && !data))
        return FM_ERR_BLOCK_LENGTH;
    std::vector<uint8_t> blocks = padded(data, length);
    out.resize(blocks.size());
    if (!runBlocks(des3Ecb(), key, nullptr, blocks.data(), static_cast<int32_t>(blocks.size()), out.data(), FM_ENCRYPT))
        return FM_ERR_NO_MEMORY;
    return 0;
}

int body_decrypt(const uint8_t key[16], const uint8_t *data, int32_t length, std::vector<uint8_t> &out)
{
    if (length < 0 || length % kDesBlock != 0)
        return FM_ERR_BLOCK_LENGTH;
    if (length == 0 || !data)
        return FM_ERR_PADDING;
    std::vector<uint8_t> plain(static_cast<size_t>(length));
    if (!runBlocks(des3Ecb(), key, nullptr, data, length, plain.data(), FM_DECRYPT))
        return FM_ERR_NO_MEMORY;
    // Scans only the final block, from its end, so the last 0x80 wins: a plain tail 41 80 00 00 00
    // 00 00 00 is cut just before the 80.
    for (int32_t at = length - 1; at >= length - kDesBlock; --at) {
        if (plain[static_cast<size_t>(at)] == kPaddingMarker) {
            plain.resize(static_cast<size_t>(at));
            out = std::move(plain);
            return 0;
        }
    }
    return FM_ERR_PADDING;
}

int des_mac(const uint8_t key[8], const uint8_t initialValue[8], const uint8_t *data, int32_t length, uint8_t mac[4])
{
    if (length < 0 || (length > 0 && !data))
        return FM_ERR_BLOCK_LENGTH;
    uint8_t doubled[kDes3KeyLength];
    doubledKey(key, doubled);
    std::vector<uint8_t> blocks = padded(data, length);
    // CBC encryption from the initial value leaves the MAC chain in its last block.
    if (!runBlocks(des3Cbc(), doubled, initialValue, blocks.data(), static_cast<int32_t>(blocks.size()), blocks.data(),
                   FM_ENCRYPT))
        return FM_ERR_NO_MEMORY;
    // The ciphertext overwrote the padded buffer, so its last block holds the chain value; 4 of
    // its 8 bytes are kept.
    std::memcpy(mac, blocks.data() + blocks.size() - kDesBlock, kMacLength);
    return 0;
}
