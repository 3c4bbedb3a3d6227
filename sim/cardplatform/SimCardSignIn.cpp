/*
 * Answers a terminal's sign-in. The body is checked field by field, and its RSA block is opened
 * with the private key its key index names. A fresh session id, key and counter are then generated
 * and returned enciphered under the temporary key carried in that block. The caller's session is
 * written only after every step has succeeded.
 */
#include "sim/cardplatform/SimCardSignIn.h"

#include "cardclient/core/FM_RSA_KEY.h"
#include "cardclient/core/bytes_util.h"
#include "cardclient/core/cipher.h"

#include <openssl/rand.h>

#include <cstring>

namespace {

constexpr size_t kBodyLength = 133;
constexpr size_t kBlockLength = 128;
constexpr size_t kKeyBlockLength = 69;
constexpr size_t kChallengeOffset = 0;
constexpr size_t kTemporaryKeyOffset = 47;

// Converts the hex text into at most two bytes and compares them with count bytes of the body;
// count is 2 for the terminal type and 1 for the version.
bool sameHex(const std::string &text, const uint8_t *bytes, int32_t count)
{
    uint8_t expected[2] = {};
    int32_t converted = 0;
    return hex_to_bytes(text.c_str(), expected, count, &converted) == 0 && std::memcmp(expected, bytes, count) == 0;
}

} // namespace

int SimCardSignIn::answer(const CardPlatformMaterial &material, std::span<const uint8_t> body, SimCardSession *session,
                          std::vector<uint8_t> &replyBody)
{
    if (body.size() != kBodyLength || body[0] != 0x00 || !sameHex(material.terminalType, body.data() + 1, 2)
        || !sameHex(material.businessVersion, body.data() + 3, 1))
        return kMalformed;
    const CardRsaPair *pair = material.signInKey(body[4]);
    if (!pair)
        return kUnknownKey;
    const FM_RSA_KEY key = pair->privateKey();
    uint8_t block[kBlockLength];
    const int opened = rsa_private_decrypt(&key, kBlockLength, body.data() + 5, block, FM_RSA_PKCS1_PADDING);
    // The opened block must be exactly 69 bytes, and its last byte must be the XOR checksum of the
    // 68 bytes before it.
    if (opened != static_cast<int>(kKeyBlockLength) || xor_checksum(block, kKeyBlockLength - 1) != block[kKeyBlockLength - 1])
        return kBadKeyBlock;

    SimCardSession granted;
    if (RAND_bytes(granted.sessionId, 4) != 1 || RAND_bytes(granted.key, 16) != 1 || RAND_bytes(granted.counter, 4) != 1)
        return kBadKeyBlock;
    // The reply's plain text is 32 bytes: the 8 challenge bytes echoed back, then the session id
    // (4), the key (16) and the counter (4).
    std::vector<uint8_t> plain(block + kChallengeOffset, block + kChallengeOffset + 8);
    plain.insert(plain.end(), granted.sessionId, granted.sessionId + 4);
    plain.insert(plain.end(), granted.key, granted.key + 16);
    plain.insert(plain.end(), granted.counter, granted.counter + 4);
    if (body_encrypt(block + kTemporaryKeyOffset, plain.data(), static_cast<int32_t>(plain.size()), replyBody) != 0)
        return kBadKeyBlock;
    *session = granted;
    return 0;
}
