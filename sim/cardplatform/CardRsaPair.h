#pragma once

#include "cardclient/core/FM_RSA_KEY.h"

#include <cstdint>
#include <vector>

// A fresh RSA key pair with public exponent 65537, as the platform's key
// maker issues them: the modulus and the private exponent, big-endian, each
// exactly bits/8 bytes.
struct CardRsaPair
{
    std::vector<uint8_t> modulus;
    std::vector<uint8_t> privateExponent;

    // Empty on failure.
    static CardRsaPair generate(int bits = 1024);
    bool isValid() const { return !modulus.empty(); }
    FM_RSA_KEY publicKey() const;
    FM_RSA_KEY privateKey() const;
};
