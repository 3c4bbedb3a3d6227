/*
 * Holds RSA key material as plain bytes in FM_RSA_KEY and turns it into an OpenSSL key only for
 * one operation. rsa_set_key checks the sizes and copies the modulus and the optional private
 * exponent. Both rsa_public_encrypt and rsa_private_decrypt go through run, which checks the
 * holder again, builds an EVP_PKEY, performs one encryption or decryption, and lets the unique_ptr
 * wrappers free each OpenSSL object.
 */
#include "cardclient/core/FM_RSA_KEY.h"

#include "cardclient/core/FM_ERROR.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

constexpr int32_t kMinBits = 512;
constexpr int32_t kMaxBits = 4096;
constexpr int32_t kBitStep = 128;

// Lets unique_ptr release each OpenSSL type through its own free function.
template <typename T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *object) const { Free(object); }
};
using Bignum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;

Bignum bignum(const std::vector<uint8_t> &bytes)
{
    // The bytes are read as a big-endian unsigned number; BN_bin2bn gives null on failure.
    return Bignum(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

Key buildKey(const FM_RSA_KEY &holder)
{
    // A non-empty private exponent makes a key pair of n, e and d only; otherwise the key is a
    // public key of n and e.
    const bool isPrivate = !holder.privateExponent.empty();
    Bignum n = bignum(holder.modulus);
    Bignum e(BN_new());
    Bignum d = isPrivate ? bignum(holder.privateExponent) : Bignum();
    ParamBuilder builder(OSSL_PARAM_BLD_new());
    // Any failed allocation or exponent conversion gives an empty key, which run reports as
    // FM_ERR_RSA_KEY.
    if (!n || !e || (isPrivate && !d) || !builder || BN_set_word(e.get(), holder.publicExponent) != 1)
        return {};
    if (OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1
        || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1
        || (isPrivate && OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_D, d.get()) != 1))
        return {};
    Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1
        || EVP_PKEY_fromdata(context.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return {};
    return Key(key);
}

bool validHolder(const FM_RSA_KEY *holder)
{
    // Uses rsa_set_key's size rules apart from the 128-bit step: 512 to 4096 bits and a modulus of
    // exactly bits/8 bytes.
    return holder && holder->bits >= kMinBits && holder->bits <= kMaxBits
        && holder->modulus.size() == static_cast<size_t>(holder->bits / 8);
}

// One encryption or decryption with a freshly built key.
int run(const FM_RSA_KEY *holder, bool encrypt, int32_t length, const uint8_t *data, uint8_t *out, int padding)
{
    // Decryption needs the private exponent; encryption works with either kind of key.
    if (!validHolder(holder) || (!encrypt && holder->privateExponent.empty()))
        return FM_ERR_RSA_KEY;
    const Key key = buildKey(*holder);
    if (!key)
        return FM_ERR_RSA_KEY;
    if (!data || !out || length < 0)
        return -1;
    KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!context)
        return -1;
    const int init = encrypt ? EVP_PKEY_encrypt_init(context.get()) : EVP_PKEY_decrypt_init(context.get());
    if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(context.get(), padding) <= 0)
        return -1;
    // This starts as the room in `out`, which must hold bits/8 bytes (128 for a 1024-bit key);
    // OpenSSL replaces it with the count written.
    size_t written = static_cast<size_t>(holder->bits / 8);
    const int done = encrypt ? EVP_PKEY_encrypt(context.get(), out, &written, data, static_cast<size_t>(length))
                             : EVP_PKEY_decrypt(context.get(), out, &written, data, static_cast<size_t>(length));
    if (done != 1 || written == 0)
        return -1;
    // The byte count lets open_config_key compare a decryption with the expected 36 bytes.
    return static_cast<int>(written);
}

} // namespace

int rsa_set_key(FM_RSA_KEY *holder, int32_t bits, uint64_t publicExponent, int32_t modulusLength, const uint8_t *modulus,
                int32_t privateExponentLength, const uint8_t *privateExponent)
{
    const int32_t bytes = bits / 8;
    // bits must be a multiple of 128 from 512 to 4096, so 1024 gives a 128-byte modulus and 1000
    // is refused. A private exponent is either absent (length 0) or exactly as long as the
    // modulus.
    if (!holder || bits < kMinBits || bits > kMaxBits || bits % kBitStep != 0 || modulusLength != bytes || !modulus
        || (privateExponentLength != 0 && privateExponentLength != bytes)
        || (privateExponentLength != 0 && !privateExponent))
        return FM_ERR_RSA_KEY_SIZE;
    // Nothing is written until every check passes, so a refused call leaves the holder as it was.
    holder->bits = bits;
    holder->publicExponent = publicExponent;
    holder->modulus.assign(modulus, modulus + modulusLength);
    // Clearing the exponent keeps a public-only setting from keeping an earlier private key.
    if (privateExponentLength != 0)
        holder->privateExponent.assign(privateExponent, privateExponent + privateExponentLength);
    else
        holder->privateExponent.clear();
    return 0;
}

int rsa_public_encrypt(const FM_RSA_KEY *holder, int32_t length, const uint8_t *data, uint8_t *out, int padding)
{
    return run(holder, true, length, data, out, padding);
}

int rsa_private_decrypt(const FM_RSA_KEY *holder, int32_t length, const uint8_t *data, uint8_t *out, int padding)
{
    return run(holder, false, length, data, out, padding);
}
