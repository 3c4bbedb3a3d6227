/*
 * Finds, reads and deciphers the enciphered configuration file, parses it as XML and answers item
 * queries from the parsed tree. All state lives in one process-wide ConfigState: the two paths set
 * through config_set_file and config_set_key_file, and the loaded document. The key file path must
 * be set before config_load, because read_key_pairs fails on an empty path. A load runs pathOf,
 * readFile, read_key_pairs, open_config_key and decipher_config in that order, then parses the
 * text. Every config_get_ call answers from the stored document and returns
 * FM_ERR_CONFIG_NOT_LOADED until a load succeeds.
 */
#include "cardclient/core/FM_CONFIG.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_RSA_KEY.h"
#include "cardclient/core/bytes_util.h"
#include "cardclient/core/cipher.h"
#include "cardclient/core/debug_log.h"

#include <tinyxml.h>

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

// These are digit limits for hexField and config_get_key: an exponent fills at most 4 bytes, a
// terminal type 2 bytes, and a one-byte item 1 byte.
constexpr int kExponentDigits = 8;
constexpr int kTypeDigits = 4;
constexpr int kByteDigits = 2;

struct ConfigState
{
    std::string file;
    std::string keyFile;
    std::unique_ptr<TiXmlDocument> document;
};

// This is a function-local static created on first use, so every caller in the process shares one
// pair of paths and one document.
ConfigState &state()
{
    static ConfigState config;
    return config;
}

// Fills `out` from non-empty, even-length hexadecimal text; for example "0A1B" gives two bytes. It
// returns false when hex_to_bytes fails or converts fewer bytes than the text holds, and `out` has
// already been resized by then.
bool hexBytes(const std::string &text, std::vector<uint8_t> &out)
{
    out.assign(text.size() / 2, 0);
    int32_t count = 0;
    return !text.empty() && text.size() % 2 == 0
        && hex_to_bytes(text.c_str(), out.data(), static_cast<int32_t>(out.size()), &count) == 0
        && count == static_cast<int32_t>(out.size());
}

// Returns true only when every character is a hexadecimal digit, and true for an empty string.
bool isHexText(const char *text)
{
    for (const char *at = text; *at; ++at) {
        if (!std::isxdigit(static_cast<unsigned char>(*at)))
            return false;
    }
    return true;
}

// A non-empty directory is always joined with a slash, even before an absolute name. ("c.xml",
// "/etc/app") gives "/etc/app/c.xml", and ("c.xml", nullptr) gives "./c.xml".
std::string pathOf(const char *name, const char *directory)
{
    if (directory && *directory)
        return std::string(directory) + "/" + name;
    if (name[0] == '/')
        return name;
    return std::string("./") + name;
}

bool readFile(const std::string &path, std::vector<uint8_t> &bytes)
{
    struct stat info{};
    // Only an existing regular file is read; a missing path or a directory is reported on stdout.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::printf("Cannot find the XML file : %s\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    // The size is checked through stat before any byte is read.
    if (info.st_size > kConfigFileLimit) {
        trace_log("configuration file %s is larger than %d bytes", path.c_str(), kConfigFileLimit);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

// The root's first child element of that name, when the XML source is loaded.
int element(int source, const char *name, const TiXmlElement **found)
{
    // Source 0 and unknown sources get different codes. A missing root child gets the same code as
    // an unloaded document, and callers separate the two with config_loaded().
    if (source == FM_CONFIG_SOURCE_INI)
        return FM_ERR_CONFIG_SOURCE;
    if (source != FM_CONFIG_SOURCE_XML)
        return FM_ERR_CONFIG_KIND;
    if (!state().document || !state().document->RootElement())
        return FM_ERR_CONFIG_NOT_LOADED;
    *found = state().document->RootElement()->FirstChildElement(name);
    return *found ? 0 : FM_ERR_CONFIG_NOT_LOADED;
}

int attribute(int source, const char *name, const char *attributeName, std::string *value)
{
    const TiXmlElement *found = nullptr;
    const int result = element(source, name, &found);
    if (result != 0)
        return result;
    // A missing attribute is reported with the same code as a missing element.
    const char *text = found->Attribute(attributeName);
    if (!text)
        return FM_ERR_CONFIG_NOT_LOADED;
    *value = text;
    return 0;
}

// Hexadecimal text of at most `digits` digits into `size` bytes in text
// order, missing digits giving 0. -1 for longer or non-hexadecimal text.
int hexField(const std::string &text, int digits, uint8_t *out, int32_t size)
{
    // The length is checked before conversion, so a 5-digit type gets -1 before `out` is touched.
    // Within the limit, `out` is zeroed first.
    if (static_cast<int>(text.size()) > digits || !isHexText(text.c_str()))
        return -1;
    std::memset(out, 0, static_cast<size_t>(size));
    int32_t count = 0;
    return hex_to_bytes(text.c_str(), out, size, &count) == 0 ? 0 : -1;
}

} // namespace

void config_set_file(const std::string &path)
{
    state().file = path;
}

void config_set_key_file(const std::string &path)
{
    state().keyFile = path;
}

const std::string &config_file()
{
    return state().file;
}

const std::string &config_key_file()
{
    return state().keyFile;
}

int read_key_pairs(const std::string &path, FM_KEY_PAIR pairs[kConfigKeyPairs])
{
    std::ifstream in(path);
    // The path is checked after the stream is opened, so an empty key file path also ends in -1.
    if (path.empty() || !in) {
        trace_log("cannot read the key file %s", path.c_str());
        return -1;
    }
    std::string line;
    // Exactly three lines are read: a shorter file fails, and any lines after the third are
    // ignored.
    for (int i = 0; i < kConfigKeyPairs; ++i) {
        if (!std::getline(in, line))
            return -1;
        // A Windows line end would otherwise leave a carriage return that fails the hexadecimal
        // check.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The line is split at the first space, so everything after it, extra spaces included,
        // must be the private exponent's hexadecimal text.
        const size_t space = line.find(' ');
        if (space == std::string::npos || !hexBytes(line.substr(0, space), pairs[i].modulus)
            || !hexBytes(line.substr(space + 1), pairs[i].privateExponent))
            return -1;
    }
    return 0;
}

int open_config_key(const FM_KEY_PAIR &pair, const uint8_t block[kConfigKeyBlockLength], uint8_t key[16])
{
    FM_RSA_KEY rsa;
    // The key size follows the modulus: a 128-byte modulus gives 1024 bits, which rsa_set_key then
    // checks.
    const int32_t bits = static_cast<int32_t>(pair.modulus.size() * 8);
    int result = rsa_set_key(&rsa, bits, kRsaPublicExponent, static_cast<int32_t>(pair.modulus.size()),
                             pair.modulus.data(), static_cast<int32_t>(pair.privateExponent.size()),
                             pair.privateExponent.data());
    // rsa_set_key accepts a public-only key, but the decryption below needs the private exponent,
    // so an empty one is refused here.
    if (result == 0 && pair.privateExponent.empty())
        result = FM_ERR_RSA_KEY_SIZE;
    if (result != 0)
        return result;
    // The buffer is sized to the modulus, the most a private decryption can write.
    std::vector<uint8_t> plain(pair.modulus.size());
    result = rsa_private_decrypt(&rsa, kConfigKeyBlockLength, block, plain.data(), FM_RSA_PKCS1_PADDING);
    // Key failures pass through unchanged. Any other result that is not exactly 36 bytes, error
    // codes included, becomes -1.
    if (result == FM_ERR_RSA_KEY)
        return result;
    if (result != kConfigKeyBlockPlain)
        return -1;
    std::memcpy(key, plain.data() + kConfigKeyOffset, kDes3KeyLength);
    return 0;
}

int decipher_config(const uint8_t key[16], const uint8_t *data, int32_t length, std::string &xml)
{
    std::vector<uint8_t> plain;
    const int result = body_decrypt(key, data, length, plain);
    if (result != 0)
        return result;
    // The deciphered bytes are taken as text as they are; the parse in config_load decides whether
    // they are XML.
    xml.assign(plain.begin(), plain.end());
    return 0;
}

int load_cipher_config(const char *name, const char *directory, std::string &xml)
{
    if (!name || !*name)
        return -1;
    const std::string path = pathOf(name, directory);
    std::vector<uint8_t> file;
    if (!readFile(path, file))
        return -1;
    FM_KEY_PAIR pairs[kConfigKeyPairs];
    // The smallest accepted file is 129 bytes, the pair byte plus the whole RSA block, which
    // leaves an empty ciphertext for decipher_config to judge.
    if (file.size() < static_cast<size_t>(1 + kConfigKeyBlockLength) || read_key_pairs(state().keyFile, pairs) != 0)
        return -1;
    // The pair number is checked before it indexes `pairs`.
    if (file[0] >= kConfigKeyPairs) {
        trace_log("configuration names key pair %d", file[0]);
        return -1;
    }
    uint8_t key[kDes3KeyLength];
    const int opened = open_config_key(pairs[file[0]], file.data() + 1, key);
    if (opened != 0)
        return opened;
    // For a 200-byte file, the block is bytes 1-128 and the ciphertext is the 71 bytes from offset
    // 129.
    const int32_t offset = 1 + kConfigKeyBlockLength;
    return decipher_config(key, file.data() + offset, static_cast<int32_t>(file.size()) - offset, xml);
}

int config_load(const char *name, const char *directory)
{
    // A document already loaded is kept and 0 returned without reading any file, even when another
    // name or directory is given.
    if (config_loaded())
        return 0;
    std::string xml;
    const int result = load_cipher_config(name, directory, xml);
    if (result != 0)
        return result;
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(xml.c_str());
    if (document->Error() || !document->RootElement()) {
        trace_log("configuration is not XML: %s", document->ErrorDesc());
        return FM_ERR_CONFIG_NOT_LOADED;
    }
    state().document = std::move(document);
    return 0;
}

void config_unload()
{
    // After this, config_loaded() is false and the next config_load reads the file again.
    state().document.reset();
}

bool config_loaded()
{
    return state().document != nullptr;
}

int config_get_server(int source, FM_SERVER *server)
{
    std::string domain;
    std::string port;
    int result = attribute(source, "Server", "domain", &domain);
    if (result == 0)
        result = attribute(source, "Server", "port", &port);
    if (result != 0)
        return result;
    server->domain = domain;
    // atoi gives 0 for a port that is not a number.
    server->port = std::atoi(port.c_str());
    // Only the first character decides: "1host" is also treated as an address and then fails
    // inet_pton. The fields of *server are already written when that check fails.
    server->isAddress = !domain.empty() && std::isdigit(static_cast<unsigned char>(domain[0]));
    if (server->isAddress && inet_pton(AF_INET, domain.c_str(), server->address) != 1)
        return FM_ERR_CONFIG_NOT_LOADED;
    return 0;
}

int config_get_company_code(int source, std::string *code)
{
    return attribute(source, "CompanyCode", "value", code);
}

int config_get_key_count(int source, int *count)
{
    const TiXmlElement *first = nullptr;
    const int result = element(source, "Key", &first);
    *count = 0;
    // Both a missing document and a document without Key come back under one code, so
    // config_loaded() separates them. *count is zeroed first so every return leaves it defined.
    if (result == FM_ERR_CONFIG_NOT_LOADED && config_loaded())
        return 0; // a document without Key elements has none
    if (result != 0)
        return result;
    // Counts the first Key and each later sibling named Key; other elements between them are
    // skipped.
    for (const TiXmlElement *key = first; key; key = key->NextSiblingElement("Key"))
        ++*count;
    return 0;
}

int config_get_key(int source, int index, std::vector<uint8_t> *modulus, uint32_t *exponent)
{
    const TiXmlElement *key = nullptr;
    const int result = element(source, "Key", &key);
    // In a loaded document, having no Key element means no key has this index.
    if (result == FM_ERR_CONFIG_NOT_LOADED && config_loaded())
        return FM_ERR_KEY_INDEX;
    if (result != 0)
        return result;
    for (; key; key = key->NextSiblingElement("Key")) {
        int keyIndex = -1;
        // Keys without an integer index attribute are skipped, and only the first key with a
        // matching index is read.
        if (key->QueryIntAttribute("index", &keyIndex) != TIXML_SUCCESS || keyIndex != index)
            continue;
        const char *exponentText = key->Attribute("exponent");
        const char *modulusText = key->Attribute("modulus");
        if (!exponentText || !modulusText)
            return FM_ERR_CONFIG_NOT_LOADED;
        // The length is checked before the hexadecimal test, so a 9-character exponent gets
        // FM_ERR_KEY_EXPONENT even when it is not hexadecimal.
        if (std::strlen(exponentText) > kExponentDigits)
            return FM_ERR_KEY_EXPONENT;
        // *modulus may already be resized when the modulus text fails.
        if (!isHexText(exponentText) || !hexBytes(modulusText, *modulus))
            return FM_ERR_CONFIG_NOT_LOADED;
        *exponent = hex_to_int(exponentText);
        return 0;
    }
    return FM_ERR_KEY_INDEX;
}

int config_get_terminal(int source, uint8_t type[2], uint8_t *businessVersion)
{
    std::string typeText;
    std::string versionText;
    int result = attribute(source, "Termianl", "type", &typeText);
    if (result == 0)
        result = attribute(source, "Termianl", "businessVersion", &versionText);
    if (result != 0)
        return result;
    // Conversion starts only after both attributes are found, and a failed type conversion skips
    // the version.
    if (hexField(typeText, kTypeDigits, type, 2) != 0 || hexField(versionText, kByteDigits, businessVersion, 1) != 0)
        return -1;
    return 0;
}

int config_get_order_source(int source, uint8_t *orderSource)
{
    std::string text;
    const int result = attribute(source, "OrderSource", "value", &text);
    if (result != 0)
        return result;
    // hexField's 0 or -1 is returned as it is.
    return hexField(text, kByteDigits, orderSource, 1);
}
