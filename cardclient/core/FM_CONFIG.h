#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The card client's configuration: an XML document (root children Server,
// CompanyCode, Key, Termianl, OrderSource) that the application ships
// enciphered. The file's layout: byte 0 names one of three RSA-1024 key
// pairs, bytes 1-128 hold an RSA block (PKCS #1 v1.5) that opens to 36 bytes
// whose bytes 20-35 are the configuration key, and the rest is the XML text
// under that key (two-key triple DES, 0x80 padding). The key pairs come from
// a key file of three lines, each a modulus and a private exponent in
// hexadecimal separated by one space; no key lives in the program.

// Items are asked of a source: 1 the XML document; 0 (an ini file) offers none.
enum FM_CONFIG_SOURCE {
    FM_CONFIG_SOURCE_INI = 0,
    FM_CONFIG_SOURCE_XML = 1,
};

constexpr int32_t kConfigFileLimit = 40960;
constexpr int32_t kConfigKeyBlockLength = 128;
constexpr int32_t kConfigKeyBlockPlain = 36;
constexpr int32_t kConfigKeyOffset = 20;
constexpr int kConfigKeyPairs = 3;

struct FM_KEY_PAIR
{
    std::vector<uint8_t> modulus;
    std::vector<uint8_t> privateExponent;
};

// Where the application keeps the two files (its settings
// cardclient.configFile and cardclient.keyFile).
void config_set_file(const std::string &path);
void config_set_key_file(const std::string &path);
const std::string &config_file();
const std::string &config_key_file();

// The three pairs of a key file. 0, or -1 when the file cannot be read or a
// line is not two hexadecimal numbers.
int read_key_pairs(const std::string &path, FM_KEY_PAIR pairs[kConfigKeyPairs]);
// The RSA step: the 16-byte configuration key from the 128-byte block.
// 0, FM_ERR_RSA_KEY_SIZE, FM_ERR_RSA_KEY, or -1 when the block does not open
// to exactly 36 bytes.
int open_config_key(const FM_KEY_PAIR &pair, const uint8_t block[kConfigKeyBlockLength], uint8_t key[16]);
// The triple-DES step: the XML text. 0, FM_ERR_BLOCK_LENGTH or FM_ERR_PADDING.
int decipher_config(const uint8_t key[16], const uint8_t *data, int32_t length, std::string &xml);
// Reads "directory/name" (or the name itself when it is an absolute path,
// else "./name"), refuses files above kConfigFileLimit bytes, and opens it
// with the pair its first byte names. 0, -1 (no file, too large, too short,
// no key file, a pair number outside 0-2, a block that does not open), or a
// step's code.
int load_cipher_config(const char *name, const char *directory, std::string &xml);

// Loads the configuration file (as load_cipher_config finds it) unless a
// configuration is loaded. A failed load leaves it unloaded, so the next
// opening tries again. 0, the load's code, or FM_ERR_CONFIG_NOT_LOADED for
// text that is not XML.
int config_load(const char *name, const char *directory);
void config_unload();
bool config_loaded();

// A `Server` domain that starts with a digit is an IPv4 address.
struct FM_SERVER
{
    std::string domain;
    bool isAddress = false;
    uint8_t address[4] = {};
    int port = 0;
};

// Each returns 0, FM_ERR_CONFIG_NOT_LOADED (also for a missing element or
// attribute), FM_ERR_CONFIG_SOURCE (source 0) or FM_ERR_CONFIG_KIND.
int config_get_server(int source, FM_SERVER *server);
int config_get_company_code(int source, std::string *code);
int config_get_key_count(int source, int *count);
// The Key whose index attribute is `index`: FM_ERR_KEY_INDEX when none,
// FM_ERR_KEY_EXPONENT for an exponent above 8 hexadecimal digits.
int config_get_key(int source, int index, std::vector<uint8_t> *modulus, uint32_t *exponent);
// -1 for a type above 4 digits or a business version above 2.
int config_get_terminal(int source, uint8_t type[2], uint8_t *businessVersion);
// -1 for a value above 2 digits.
int config_get_order_source(int source, uint8_t *orderSource);
