/*
 * Generates fresh RSA key pairs and a random load key for a simulated card platform, and turns
 * them into the three files that the card client and the simulated band read. write builds the
 * configuration XML from the sign-in moduli, host and port. It enciphers the XML under a random
 * key carried in an RSA block made for one config pair. It then writes that file, the key file of
 * the config pairs and the load-key line into one folder. isValid tells whether every pair and the
 * load key came out of generate whole.
 */
#include "sim/cardplatform/CardPlatformMaterial.h"

#include "cardclient/FMByteUtility.h"
#include "cardclient/core/FM_RSA_KEY.h"
#include "cardclient/core/cipher.h"

#include <openssl/rand.h>

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

// kBits / 8 = 128 is the length in bytes of one RSA block, which is also the length the public
// encryption must return.
constexpr int kBits = 1024;
// 36 random bytes go into the RSA block; bytes 20 to 35 (20 + 16 = 36) serve as the configuration
// key.
constexpr size_t kBlockPlain = 36;
constexpr size_t kKeyOffset = 20;
constexpr size_t kLoadKeySize = 16;

// Written readable by the owner only: the key file holds private keys.
bool writeFile(const std::string &path, const void *bytes, size_t size)
{
    // O_TRUNC replaces an older file. Mode 0600 applies only when the file is newly created.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    // A short write counts as failure. close runs first in the return expression, so it is called
    // whether or not the write succeeded.
    const bool written = ::write(file, bytes, size) == static_cast<ssize_t>(size);
    return ::close(file) == 0 && written;
}

} // namespace

CardPlatformMaterial CardPlatformMaterial::generate(int signInKeyCount)
{
    CardPlatformMaterial material;
    // Each config pair is generated on its own at 1024 bits.
    for (CardRsaPair &pair : material.configPairs)
        pair = CardRsaPair::generate(kBits);
    for (int i = 0; i < signInKeyCount; ++i) {
        material.signInKeys.push_back(CardRsaPair::generate(kBits));
        // Sign-in key i is given index i here; keyIndices is a public field that callers can
        // renumber afterwards.
        material.keyIndices.push_back(i);
    }
    material.loadKey.resize(kLoadKeySize);
    // If RAND_bytes fails, the load key is cleared, and the size check in isValid then reports the
    // material as invalid.
    if (RAND_bytes(material.loadKey.data(), static_cast<int>(kLoadKeySize)) != 1)
        material.loadKey.clear();
    return material;
}

bool CardPlatformMaterial::isValid() const
{
    for (const CardRsaPair &pair : configPairs) {
        if (!pair.isValid())
            return false;
    }
    for (const CardRsaPair &key : signInKeys) {
        if (!key.isValid())
            return false;
    }
    return loadKey.size() == kLoadKeySize;
}

const CardRsaPair *CardPlatformMaterial::signInKey(int keyIndex) const
{
    // The loop is bounded by both vectors, so vectors of different lengths only shorten the
    // search. With duplicate indices, the first match wins.
    for (size_t i = 0; i < keyIndices.size() && i < signInKeys.size(); ++i) {
        if (keyIndices[i] == keyIndex)
            return &signInKeys[i];
    }
    return nullptr;
}

std::string CardPlatformMaterial::configXml(const std::string &host, int port) const
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n";
    xml << "  <Server domain=\"" << host << "\" port=\"" << port << "\"/>\n";
    xml << "  <CompanyCode value=\"" << companyCode << "\"/>\n";
    // The exponent is written as fixed text, not taken from the pair; only the modulus comes from
    // each key.
    for (size_t i = 0; i < signInKeys.size() && i < keyIndices.size(); ++i) {
        xml << "  <Key index=\"" << keyIndices[i] << "\" exponent=\"10001\" modulus=\""
            << FMByteUtility::stringFromData(signInKeys[i].modulus) << "\"/>\n";
    }
    xml << "  <Termianl type=\"" << terminalType << "\" businessVersion=\"" << businessVersion << "\"/>\n";
    xml << "  <OrderSource value=\"" << orderSource << "\"/>\n</Config>\n";
    return xml.str();
}

std::vector<uint8_t> CardPlatformMaterial::encipherConfig(const std::string &xml, uint8_t pairNumber) const
{
    uint8_t plainBlock[kBlockPlain];
    if (RAND_bytes(plainBlock, sizeof plainBlock) != 1)
        return {};
    // pairNumber chooses a pair modulo 3, so 4 selects configPairs[1], while file[0] stores 4 as
    // given.
    const FM_RSA_KEY key = configPairs[pairNumber % configPairs.size()].publicKey();
    // 1 byte for the pair number plus the 128-byte RSA block gives 129 bytes before the enciphered
    // body is appended.
    std::vector<uint8_t> file(1 + kBits / 8);
    file[0] = pairNumber;
    // Any result other than a full 128-byte block counts as failure and yields an empty file.
    if (rsa_public_encrypt(&key, kBlockPlain, plainBlock, file.data() + 1, FM_RSA_PKCS1_PADDING) != kBits / 8)
        return {};
    std::vector<uint8_t> sealed;
    // The body is enciphered with the 16 bytes at offset 20 of the plain block, the same bytes the
    // RSA block carries.
    if (body_encrypt(plainBlock + kKeyOffset, reinterpret_cast<const uint8_t *>(xml.data()),
                     static_cast<int32_t>(xml.size()), sealed)
        != 0)
        return {};
    file.insert(file.end(), sealed.begin(), sealed.end());
    return file;
}

std::string CardPlatformMaterial::keyFileText() const
{
    std::string text;
    // One line per config pair, in array order, so line n belongs to pair number n.
    for (const CardRsaPair &pair : configPairs)
        text += FMByteUtility::stringFromData(pair.modulus) + " " + FMByteUtility::stringFromData(pair.privateExponent) + "\n";
    return text;
}

std::string CardPlatformMaterial::secureElementText() const
{
    return FMByteUtility::stringFromData(loadKey) + "\n";
}

bool CardPlatformMaterial::write(const std::string &directory, const std::string &host, int port) const
{
    // The configuration uses pair number 0. An empty result writes no file. The files are written
    // in order and writing stops at the first failure, so earlier files may exist when a later one
    // is missing.
    const std::vector<uint8_t> config = encipherConfig(configXml(host, port));
    const std::string keys = keyFileText();
    const std::string secureElement = secureElementText();
    return !config.empty() && writeFile(directory + "/" + kConfigFileName, config.data(), config.size())
        && writeFile(directory + "/" + kKeyFileName, keys.data(), keys.size())
        && writeFile(directory + "/" + kSecureElementFileName, secureElement.data(), secureElement.size());
}
