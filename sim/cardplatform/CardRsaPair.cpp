/*
 * Generates an RSA key pair with OpenSSL and keeps only the modulus and private exponent, each as
 * a fixed-length big-endian byte string. It can then rebuild the public or private FM_RSA_KEY from
 * those bytes with the shared public exponent.
 */
#include "sim/cardplatform/CardRsaPair.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

// A key parameter as exactly `size` big-endian bytes.
std::vector<uint8_t> parameter(EVP_PKEY *key, const char *name, int size)
{
    BIGNUM *number = nullptr;
    // On failure the BIGNUM was never allocated, so there is nothing to free.
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // BN_bn2binpad left-pads with zero bytes to exactly `size`; a 1020-bit exponent with size 128
    // gets one leading zero byte, and a number too long for `size` gives -1, which turns into an
    // empty result below.
    const int written = BN_bn2binpad(number, bytes.data(), size);
    BN_free(number);
    return written == size ? bytes : std::vector<uint8_t>();
}

} // namespace

CardRsaPair CardRsaPair::generate(int bits)
{
    // The owning pointer frees the OpenSSL key on every return path, including the failure
    // returns.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(static_cast<unsigned>(bits)), EVP_PKEY_free);
    if (!key)
        return {};
    CardRsaPair pair;
    // 1024 bits gives 128-byte fields.
    pair.modulus = parameter(key.get(), OSSL_PKEY_PARAM_RSA_N, bits / 8);
    pair.privateExponent = parameter(key.get(), OSSL_PKEY_PARAM_RSA_D, bits / 8);
    if (pair.modulus.empty() || pair.privateExponent.empty())
        return {};
    return pair;
}

FM_RSA_KEY CardRsaPair::publicKey() const
{
    FM_RSA_KEY key;
    // The bit length is rebuilt from the byte length (128 bytes → 1024 bits), and the public key
    // passes no private exponent.
    rsa_set_key(&key, static_cast<int32_t>(modulus.size() * 8), kRsaPublicExponent, static_cast<int32_t>(modulus.size()),
                modulus.data(), 0, nullptr);
    return key;
}

FM_RSA_KEY CardRsaPair::privateKey() const
{
    FM_RSA_KEY key;
    rsa_set_key(&key, static_cast<int32_t>(modulus.size() * 8), kRsaPublicExponent, static_cast<int32_t>(modulus.size()),
                modulus.data(), static_cast<int32_t>(privateExponent.size()), privateExponent.data());
    return key;
}
