/*
 * Tests the session sign-in and the configuration loader. The sign-in builds a key block from the
 * challenge, 32 bytes, a stamp, a temporary key and two variable-length fields. It enciphers the
 * block under the platform's RSA modulus. It then reads a reply sealed under the temporary key
 * that echoes the challenge and grants a session id, key and counter. session_sign_in runs all
 * this over a MemoryLink answered by SimCardSignIn. The configuration tests load enciphered XML,
 * read server, company code, keys, terminal and order source from it, and check how faulty files
 * fail. The last tests swap system_sources and session_timing to watch connection retries, pauses
 * and the effect of waits_end.
 */
#include "tests/cardclient/CardTestBytes.h"
#include "tests/cardclient/CardTestSetup.h"
#include "tests/cardclient/MemoryLink.h"

#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/cipher.h"
#include "cardclient/core/socket_io.h"
#include "cardclient/core/system_sources.h"
#include "cardclient/core/waits.h"
#include "sim/cardplatform/SimCardSignIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Random bytes that count up from a start value, so each draw is known.
void countingRandom(uint8_t start)
{
    // next is captured by value and advanced on each call, so draws continue the count. Starting
    // at 0x40, an eight-byte challenge becomes 40 to 47.
    system_sources().random = [next = start](uint8_t *out, size_t count) mutable {
        for (size_t i = 0; i < count; ++i)
            out[i] = next++;
        return true;
    };
}

// Challenge 01 to 08 and second data 02 01 02; the other fields keep their defaults.
FM_SIGN_IN_PARAMS exampleParams()
{
    FM_SIGN_IN_PARAMS params;
    for (int i = 0; i < 8; ++i)
        params.challenge[i] = static_cast<uint8_t>(i + 1);
    params.secondData = hex("02 01 02");
    return params;
}

// A fixed seven-byte stamp and sixteen-byte temporary key, passed straight to the block builders
// so their output is exact.
const std::vector<uint8_t> kStamp = hex("20 26 12 10 23 05 07");
const std::vector<uint8_t> kTemporaryKey = hex("10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");

using CardSession = CardClientTest;

TEST_F(CardSession, KeyBlockOfTheOpeningIsSixtyNineBytes)
{
    std::vector<uint8_t> block;
    ASSERT_EQ(build_key_block(exampleParams(), kStamp.data(), kTemporaryKey.data(), block), 0);
    // 69 bytes: challenge 8, zeros 32, stamp 7, temporary key 16, the empty first field as 00, the
    // second field as 03 02 01 02, and a closing 2F. That is 8 + 32 + 7 + 16 + 1 + 4 + 1 = 69.
    EXPECT_EQ(block, concat({hex("01 02 03 04 05 06 07 08"), filled(32, 0), kStamp, kTemporaryKey, hex("00 03 02 01 02 2F")}));
}

TEST_F(CardSession, KeyBlockFieldsTakeTheItemLengthForm)
{
    FM_SIGN_IN_PARAMS params = exampleParams();
    params.firstData = filled(300, 0xAB);
    std::vector<uint8_t> block;
    ASSERT_EQ(build_key_block(params, kStamp.data(), kTemporaryKey.data(), block), 0);
    // The first field's length starts at offset 63 (8 + 32 + 7 + 16). 300 bytes take the long form
    // FF 01 2C.
    EXPECT_EQ(toVector(std::span(block).subspan(63, 3)), hex("FF 01 2C"));
    EXPECT_EQ(block.size(), 63u + 3 + 300 + 4 + 1);

    // 65536 bytes do not fit a two-byte length, so the block is refused.
    params.secondData = filled(65536, 1);
    EXPECT_EQ(build_key_block(params, kStamp.data(), kTemporaryKey.data(), block), FM_ERR_KEY_BLOCK);
}

TEST_F(CardSession, SignInBodyCarriesTheBlockUnderThePlatformKey)
{
    const CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    FM_SIGN_IN_PARAMS params = exampleParams();
    params.terminalType[0] = 0x01;
    params.terminalType[1] = 0x02;
    params.businessVersion = 0x01;
    params.serverModulus = material.signInKeys[0].modulus;
    std::vector<uint8_t> block;
    ASSERT_EQ(build_key_block(params, kStamp.data(), kTemporaryKey.data(), block), 0);
    uint8_t enciphered[128];
    ASSERT_EQ(encrypt_key_block(params.serverModulus, block, enciphered), 0);
    FM_BYTES body;
    build_sign_in_msg(params, enciphered, body);
    // Five head bytes carrying terminal type 01 02 and business version 01, then the 128-byte RSA
    // block: 133 bytes.
    ASSERT_EQ(body.length(), 133);
    EXPECT_EQ(toVector(body.bytes().first(5)), hex("00 01 02 01 00"));

    const FM_RSA_KEY key = material.signInKeys[0].privateKey();
    uint8_t opened[128];
    // The matching private key with PKCS#1 padding recovers the 69-byte block.
    ASSERT_EQ(rsa_private_decrypt(&key, 128, body.data() + 5, opened, FM_RSA_PKCS1_PADDING), 69);
    EXPECT_EQ(toVector({opened, 69}), block);

    // A 127-byte modulus is one short of the 128-byte block, so it is refused.
    const std::vector<uint8_t> shortModulus(127, 0xC5);
    EXPECT_EQ(encrypt_key_block(shortModulus, block, enciphered), FM_ERR_RSA_KEY_SIZE);
}

// Seals a reply body under the temporary key, as the platform does.
std::vector<uint8_t> sealed(const std::vector<uint8_t> &plain)
{
    std::vector<uint8_t> out;
    EXPECT_EQ(body_encrypt(kTemporaryKey.data(), plain.data(), static_cast<int32_t>(plain.size()), out), 0);
    return out;
}

TEST_F(CardSession, SignInReplyTable)
{
    const auto challenge = hex("01 02 03 04 05 06 07 08");
    // Session id (4 bytes), session key (16) and counter (4), which follow the 8-byte echo of the
    // challenge.
    const auto fields = hex("CA FE 00 01  00112233445566778899AABBCCDDEEFF  00 00 10 00");
    auto wrongEcho = challenge;
    wrongEcho[0] ^= 0xFF;
    // Cutting to 32 bytes and appending an enciphered block of eight 0x41 bytes keeps the accepted
    // 40-byte length, but the last block deciphers without valid padding.
    auto unpadded = sealed(concat({challenge, fields}));
    unpadded.resize(32);
    std::vector<uint8_t> lastBlock(8);
    ASSERT_EQ(des3_ecb(kTemporaryKey.data(), filled(8, 0x41).data(), lastBlock.data(), FM_ENCRYPT), 0);
    // Only 40 bytes, the 32 plain bytes after sealing, pass the length check. 39 bytes are
    // refused, and so are the 48 bytes that 40 plain bytes seal to. Changing just the first byte
    // of the echo causes a mismatch.
    const struct
    {
        const char *name;
        std::vector<uint8_t> body;
        int result;
    } cases[] = {
        {"good", sealed(concat({challenge, fields})), 0},
        {"echo differs in its first byte", sealed(concat({wrongEcho, fields})), FM_ERR_SESSION_MISMATCH},
        {"39 bytes", std::vector<uint8_t>(39, 0), FM_ERR_TLV_LENGTH},
        {"48 bytes", sealed(concat({challenge, fields, filled(8, 0)})), FM_ERR_TLV_LENGTH},
        {"no padding", concat({unpadded, lastBlock}), FM_ERR_PADDING},
    };
    for (const auto &c : cases) {
        FM_SIGN_IN_REPLY reply;
        EXPECT_EQ(read_sign_in_reply(kTemporaryKey.data(), challenge.data(), FM_BYTES(c.body), &reply), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(toVector(reply.sessionId), hex("CA FE 00 01"));
            EXPECT_EQ(toVector(reply.sessionKey), hex("00112233445566778899AABBCCDDEEFF"));
            EXPECT_EQ(toVector(reply.counter), hex("00 00 10 00"));
        }
    }
}

// The platform's answer to a sign-in packet, written onto the link.
void answerSignIn(const CardPlatformMaterial &material, const std::vector<uint8_t> &sent, MemoryLink &link,
                  SimCardSession *granted, uint8_t code = 0)
{
    // A sign-in packet has a four-byte prefix and a twelve-byte header before its body, and a
    // two-byte check after it, hence 18 bytes fewer than the whole.
    const std::span<const uint8_t> body = std::span(sent).subspan(16, sent.size() - 18);
    std::vector<uint8_t> replyBody;
    // A nonzero code skips the simulated platform and sends an empty body with that code as the
    // packet kind.
    if (code == 0)
        code = static_cast<uint8_t>(SimCardSignIn::answer(material, body, granted, replyBody));
    FM_PACKET_OPTIONS options;
    options.check = FM_CHECK_CRC16;
    options.packetClass = kPacketClassSession;
    options.flags = 0x30;
    options.kind = code;
    FM_BYTES packet;
    ASSERT_EQ(build_packet(options, FM_BYTES(replyBody), packet), 0);
    link.queue(toVector(packet.bytes()));
}

TEST_F(CardSession, SignInInstallsTheSessionThePlatformGrants)
{
    const CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    FM_TRANSPORT transport;
    MemoryLink link;
    link.attach(transport);
    SimCardSession granted;
    link.responder = [&](const std::vector<uint8_t> &sent, MemoryLink &l) { answerSignIn(material, sent, l, &granted); };
    // Random draws count from 0x40 and the clock is fixed, so the packet is predictable.
    countingRandom(0x40);
    const std::time_t when = 1790000000;
    system_sources().now = [&] { return when; };

    FM_SIGN_IN_PARAMS params = exampleParams();
    params.terminalType[0] = 0x01;
    params.terminalType[1] = 0x02;
    params.businessVersion = 0x01;
    params.serverModulus = material.signInKeys[0].modulus;
    ASSERT_EQ(session_sign_in(transport, params, 1000), 0);

    ASSERT_EQ(link.sent.size(), 1u);
    // Before a session exists, the header after the prefix is 11 A0 00 02 followed by eight zero
    // bytes.
    EXPECT_EQ(toVector(std::span(link.sent[0]).subspan(4, 12)), hex("11 A0 00 02 00 00 00 00 00 00 00 00"));
    // Four prefix bytes, twelve header bytes, the 133-byte body and a two-byte check.
    EXPECT_EQ(link.sent[0].size(), 4u + 12 + 133 + 2);
    // session_sign_in draws the challenge and writes it back into params.
    EXPECT_EQ(toVector(params.challenge), hex("40 41 42 43 44 45 46 47"));
    // The transport takes the session id, key and counter the simulated platform granted.
    EXPECT_EQ(toVector(transport.sessionId), toVector(granted.sessionId));
    EXPECT_EQ(toVector(transport.key), toVector(granted.key));
    EXPECT_EQ(toVector(transport.counter), toVector(granted.counter));
}

TEST_F(CardSession, SignInRefusalCodeComesBackAsItIs)
{
    const CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    FM_TRANSPORT transport;
    MemoryLink link;
    link.attach(transport);
    link.responder = [&](const std::vector<uint8_t> &sent, MemoryLink &l) { answerSignIn(material, sent, l, nullptr, 3); };
    FM_SIGN_IN_PARAMS params = exampleParams();
    params.serverModulus = material.signInKeys[0].modulus;
    // The refusal kind 3 comes back unchanged as the result.
    EXPECT_EQ(session_sign_in(transport, params, 1000), 3);
}

TEST_F(CardSession, ConfigurationOpensAndAnswersItsItems)
{
    CardPlatformMaterial material = CardPlatformMaterial::generate(2);
    // Keys are looked up by index value: with indices 4 and 7, index 7 yields the second key and
    // index 0 matches none.
    material.keyIndices = {4, 7};
    installConfig(material, "10.0.0.5", 9000);
    ASSERT_EQ(config_load(config_file().c_str(), nullptr), 0);

    FM_SERVER server;
    ASSERT_EQ(config_get_server(FM_CONFIG_SOURCE_XML, &server), 0);
    EXPECT_TRUE(server.isAddress);
    EXPECT_EQ(toVector(server.address), hex("0A 00 00 05"));
    EXPECT_EQ(server.port, 9000);
    std::string code;
    ASSERT_EQ(config_get_company_code(FM_CONFIG_SOURCE_XML, &code), 0);
    EXPECT_EQ(code, "C");
    int count = 0;
    ASSERT_EQ(config_get_key_count(FM_CONFIG_SOURCE_XML, &count), 0);
    EXPECT_EQ(count, 2);
    std::vector<uint8_t> modulus;
    uint32_t exponent = 0;
    ASSERT_EQ(config_get_key(FM_CONFIG_SOURCE_XML, 7, &modulus, &exponent), 0);
    EXPECT_EQ(modulus, material.signInKeys[1].modulus);
    EXPECT_EQ(exponent, 65537u);
    EXPECT_EQ(config_get_key(FM_CONFIG_SOURCE_XML, 0, &modulus, &exponent), FM_ERR_KEY_INDEX);
    uint8_t type[2];
    uint8_t version = 0;
    ASSERT_EQ(config_get_terminal(FM_CONFIG_SOURCE_XML, type, &version), 0);
    EXPECT_EQ(toVector(type), hex("01 02"));
    EXPECT_EQ(version, 0x01);
    uint8_t orderSource = 0;
    ASSERT_EQ(config_get_order_source(FM_CONFIG_SOURCE_XML, &orderSource), 0);
    EXPECT_EQ(orderSource, 0x03);

    // Only the XML source is loaded. The INI source and an unknown kind 7 fail with different
    // codes, and after unload every query reports not loaded.
    EXPECT_EQ(config_get_company_code(FM_CONFIG_SOURCE_INI, &code), FM_ERR_CONFIG_SOURCE);
    EXPECT_EQ(config_get_company_code(7, &code), FM_ERR_CONFIG_KIND);
    config_unload();
    EXPECT_EQ(config_get_company_code(FM_CONFIG_SOURCE_XML, &code), FM_ERR_CONFIG_NOT_LOADED);
}

TEST_F(CardSession, ServerNamedByHostIsNotAnAddress)
{
    const CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    installConfig(material, "localhost", 70);
    ASSERT_EQ(config_load(config_file().c_str(), nullptr), 0);
    FM_SERVER server;
    ASSERT_EQ(config_get_server(FM_CONFIG_SOURCE_XML, &server), 0);
    EXPECT_FALSE(server.isAddress);
    EXPECT_EQ(server.domain, "localhost");
}

TEST_F(CardSession, ConfigurationFileFaults)
{
    const CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    installConfig(material);
    const std::string xml = material.configXml("127.0.0.1", 9);
    const auto good = material.encipherConfig(xml, 2);
    // otherPair is enciphered with pair 1, then its leading byte is changed to 0. pairThree names
    // pair 3.
    auto otherPair = material.encipherConfig(xml, 1);
    otherPair[0] = 0;
    auto cut = good;
    // Dropping one byte leaves the cipher off its block length.
    cut.pop_back();
    auto pairThree = good;
    pairThree[0] = 3;
    // A file shorter than the RSA block and one grown past kConfigFileLimit also fail with -1.
    // Broken XML is reported as not loaded.
    const struct
    {
        const char *name;
        std::vector<uint8_t> file;
        int result;
    } cases[] = {
        {"pair 2", good, 0},
        {"opened with another pair", otherPair, -1},
        {"pair number 3", pairThree, -1},
        {"cipher cut short", cut, FM_ERR_BLOCK_LENGTH},
        {"shorter than the RSA block", std::vector<uint8_t>(good.begin(), good.begin() + 100), -1},
        {"above the size limit", concat({good, filled(kConfigFileLimit, 0)}), -1},
        {"not XML", material.encipherConfig("<Config><Server", 0), FM_ERR_CONFIG_NOT_LOADED},
    };
    for (const auto &c : cases) {
        writeBytes(config_file(), c.file);
        // Unloads first, so a success from the previous case cannot leave config_loaded true.
        config_unload();
        EXPECT_EQ(config_load(config_file().c_str(), nullptr), c.result) << c.name;
        EXPECT_EQ(config_loaded(), c.result == 0) << c.name;
    }
    config_unload();
    writeBytes(config_file(), good);
    // With its key file missing, an otherwise good configuration fails to load.
    config_set_key_file(dir.file("missing.txt"));
    EXPECT_EQ(config_load(config_file().c_str(), nullptr), -1);
}

TEST_F(CardSession, FailedLoadIsTriedAgainAndPathsResolve)
{
    const CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    config_set_key_file(dir.file(CardPlatformMaterial::kKeyFileName));
    const std::string absolute = dir.file(CardPlatformMaterial::kConfigFileName);
    testing::internal::CaptureStdout();
    // Loading before the file exists fails and prints the path it looked for.
    EXPECT_EQ(config_load(absolute.c_str(), nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot find the XML file : " + absolute + "\n");

    installConfig(material);
    // The earlier failure is not kept: once the file exists, the same call succeeds.
    EXPECT_EQ(config_load(absolute.c_str(), nullptr), 0);
    config_unload();
    // A relative name is resolved against the directory given.
    EXPECT_EQ(config_load(CardPlatformMaterial::kConfigFileName, dir.path().c_str()), 0);
}

// A configuration whose XML text the test shapes.
void installXml(const CardPlatformMaterial &material, const TempDir &dir, const std::string &xml)
{
    // Writes the whole material first, then overwrites the configuration with one enciphered from
    // the shaped XML.
    ASSERT_TRUE(material.write(dir.path(), "127.0.0.1", 9));
    writeBytes(dir.file(CardPlatformMaterial::kConfigFileName), material.encipherConfig(xml));
    config_set_file(dir.file(CardPlatformMaterial::kConfigFileName));
    config_set_key_file(dir.file(CardPlatformMaterial::kKeyFileName));
}

// from must occur in text. When find returns npos, std::string::replace throws std::out_of_range.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(CardSession, ItemsOutsideTheirRoom)
{
    CardPlatformMaterial material = CardPlatformMaterial::generate(1);
    // Terminal type 12345 and order source 123 are longer than their queries accept, so both fail
    // even though the load succeeds.
    material.terminalType = "12345";
    material.orderSource = "123";
    // The exponent is hex, as 10001 gives 65537. 123456789 in hex needs 33 bits, more than the
    // uint32_t it is read into.
    installXml(material, dir, replaced(material.configXml("127.0.0.1", 9), "exponent=\"10001\"", "exponent=\"123456789\""));
    ASSERT_EQ(config_load(config_file().c_str(), nullptr), 0);
    uint8_t type[2];
    uint8_t version = 0;
    EXPECT_EQ(config_get_terminal(FM_CONFIG_SOURCE_XML, type, &version), -1);
    uint8_t orderSource = 0;
    EXPECT_EQ(config_get_order_source(FM_CONFIG_SOURCE_XML, &orderSource), -1);
    std::vector<uint8_t> modulus;
    uint32_t exponent = 0;
    EXPECT_EQ(config_get_key(FM_CONFIG_SOURCE_XML, 0, &modulus, &exponent), FM_ERR_KEY_EXPONENT);

    config_unload();
    // A one-character terminal type with a three-character business version also makes the
    // terminal query fail.
    material.terminalType = "1";
    material.businessVersion = "123";
    installXml(material, dir, material.configXml("127.0.0.1", 9));
    ASSERT_EQ(config_load(config_file().c_str(), nullptr), 0);
    EXPECT_EQ(config_get_terminal(FM_CONFIG_SOURCE_XML, type, &version), -1);
}

// Thirty-two bytes, the terminal data length session_open accepts; 31 is refused below.
const std::vector<uint8_t> kTerminalData(32, 0);
const std::vector<uint8_t> kSecondData = hex("02 01 02");

int openSession()
{
    // Opens from the installed configuration with the fixed terminal data and second data and no
    // first data.
    return session_open(config_file().c_str(), nullptr, kTerminalData.data(), 32, nullptr, 0, kSecondData.data(), 3, nullptr);
}

TEST_F(CardSession, OpeningWithoutAMatchingKeyFailsWithTheKeyIndexCode)
{
    // Material with no keys leaves nothing for the key draw to choose.
    CardPlatformMaterial material = CardPlatformMaterial::generate(0);
    installConfig(material);
    EXPECT_EQ(openSession(), FM_ERR_KEY_INDEX);
    EXPECT_FALSE(session_signed_in());

    // Indices 1, 2, 3: a draw of 0 names a Key that is not there.
    config_unload();
    material = CardPlatformMaterial::generate(3);
    material.keyIndices = {1, 2, 3};
    installConfig(material);
    // Every draw is now zero bytes, so the key draw gives index 0, which is absent from 1, 2 and
    // 3.
    system_sources().random = [](uint8_t *out, size_t count) {
        std::memset(out, 0, count);
        return true;
    };
    EXPECT_EQ(openSession(), FM_ERR_KEY_INDEX);
}

TEST_F(CardSession, OpeningChecksItsArgumentsAndTheConfiguration)
{
    EXPECT_EQ(session_open(config_file().c_str(), nullptr, kTerminalData.data(), 31, nullptr, 0, nullptr, 0, nullptr),
              FM_ERR_BAD_ARGUMENT);
    config_set_file(dir.file("none.xml"));
    // Capturing stdout keeps the missing-file message out of the test output; its text is not
    // checked here.
    testing::internal::CaptureStdout();
    EXPECT_EQ(openSession(), -1);
    testing::internal::GetCapturedStdout();
    // Closing without a session fails instead of doing nothing.
    EXPECT_EQ(session_close(), FM_ERR_NOT_SIGNED_IN);
}

// A loopback port bound and never listening: every connection is refused.
class RefusingPort
{
public:
    // m_socket is made by its member initializer before this body runs. Binding loopback port 0
    // lets the system pick a free port, which getsockname reads back. Since the socket never
    // listens, connecting to it is refused.
    RefusingPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size);
        server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~RefusingPort() { close(m_socket); }

    std::string server;

private:
    int m_socket = socket(AF_INET, SOCK_STREAM, 0);
};

TEST_F(CardSession, ConnectionAttemptsPauseBetweenButNotAfterTheLast)
{
    const RefusingPort refusing;
    const std::string &server = refusing.server;

    std::vector<int> pauses;
    // pause is replaced by a recorder, so no real time passes.
    system_sources().pause = [&](int ms) { pauses.push_back(ms); };
    session_timing().attempts = 3;
    session_timing().pauseMs = 20000;
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    FM_TRANSPORT transport;
    transport.socket = sockets[0];
    FM_SIGN_IN_PARAMS params;
    EXPECT_LT(session_attach(transport, params, server, 1000), 0);
    // Three attempts pause twice, each for pauseMs, with no pause after the last.
    EXPECT_EQ(pauses, (std::vector<int>{20000, 20000}));
    // On failure the transport's old socket is closed and marked -1.
    EXPECT_EQ(transport.socket, -1);
    // The socket from before was closed: its peer reads the end of the stream.
    uint8_t byte = 0;
    EXPECT_EQ(read(sockets[1], &byte, 1), 0);
    close(sockets[1]);
}

// The app quits while an opening pauses between its attempts to reach a
// platform that refuses: the pause (the real one) ends at once and no
// further attempt is made. The waits stay ended: a reply is not waited for
// either.
TEST_F(CardSession, EndedWaitsCutThePauseAndAttemptNothingMore)
{
    const RefusingPort refusing;
    // The real pause is kept and called from the wrapper, so waits_end can cut it short.
    const auto pause = system_sources().pause;
    std::atomic_int pauses = 0;
    std::promise<void> pausing;
    // The first pause fulfils the promise, which tells the test that the attach is mid-pause
    // before it ends the waits.
    system_sources().pause = [&](int ms) {
        if (++pauses == 1)
            pausing.set_value();
        pause(ms);
    };
    session_timing().attempts = 3;
    session_timing().pauseMs = 30000; // longer than the test waits for the opening to end
    FM_TRANSPORT transport;
    FM_SIGN_IN_PARAMS params;
    auto attached = std::async(std::launch::async, [&] { return session_attach(transport, params, refusing.server, 1000); });
    ASSERT_EQ(pausing.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Ends every wait from the test thread while the attach sleeps in its first pause.
    waits_end();
    ASSERT_EQ(attached.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the pause ran its course";
    EXPECT_LT(attached.get(), 0);
    // Only one pause ran: after waits_end no further attempt is made.
    EXPECT_EQ(pauses, 1) << "an attempt after the waits ended";

    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    uint8_t byte = 0;
    // A receive with a 30-second timeout on a silent socket returns at once with the timeout code,
    // because the waits stay ended.
    auto received = std::async(std::launch::async, [&] { return recv_with_timeout(sockets[0], &byte, 1, 30000); });
    ASSERT_EQ(received.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the reply was waited for";
    EXPECT_EQ(received.get(), FM_ERR_CONNECT_TIMEOUT);
    close(sockets[0]);
    close(sockets[1]);
}

} // namespace
