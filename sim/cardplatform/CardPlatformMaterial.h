#pragma once

#include "sim/cardplatform/CardRsaPair.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The key material of one simulated platform: the three pairs that open the
// card client's configuration (the client's key file) and the platform's own
// sign-in keys (their moduli go into the configuration's Key elements, the
// private halves stay with the platform). Made fresh for every run; nothing
// of it is kept in the repository.
struct CardPlatformMaterial
{
    std::array<CardRsaPair, 3> configPairs;
    // Key index i is signInKeys[i] unless keyIndices says otherwise.
    std::vector<CardRsaPair> signInKeys;
    std::vector<int> keyIndices;
    std::string companyCode = "C";
    std::string terminalType = "0102";
    std::string businessVersion = "01";
    std::string orderSource = "03";
    // The key the card's loads are checked under (16 bytes): the platform
    // computes each load's MAC2 with it and the simulated card checks it.
    std::vector<uint8_t> loadKey;

    // Empty (not valid) when key generation fails.
    static CardPlatformMaterial generate(int signInKeyCount = 3);
    bool isValid() const;

    // The sign-in key of a configuration Key index, or nothing.
    const CardRsaPair *signInKey(int keyIndex) const;
    std::string configXml(const std::string &host, int port) const;
    // The file layout: the pair number, the RSA block opening to 36 bytes
    // whose last 16 are a fresh configuration key, then the XML under it.
    std::vector<uint8_t> encipherConfig(const std::string &xml, uint8_t pairNumber = 0) const;
    // Three lines: modulus and private exponent in hexadecimal, one space apart.
    std::string keyFileText() const;

    static constexpr const char *kConfigFileName = "business_cipher.xml";
    static constexpr const char *kKeyFileName = "cardclient_keys.txt";
    // For the simulated band's secure element: one line, the load key in
    // hexadecimal (pacelet-band-sim --se-material).
    static constexpr const char *kSecureElementFileName = "secure_element.txt";
    std::string secureElementText() const;
    // Writes the three files into the folder; false when that fails.
    bool write(const std::string &directory, const std::string &host, int port) const;
};
