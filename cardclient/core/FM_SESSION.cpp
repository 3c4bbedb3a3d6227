/*
 * Holds the process's single session with the platform and runs its life cycle. session_open loads
 * the configuration, picks the server and a random Key, then session_attach connects with retries
 * and session_sign_in performs the key exchange. In that exchange a key block holding a fresh
 * challenge and temporary key is enciphered under the chosen RSA modulus and sent. The reply,
 * deciphered with that temporary key, yields the session id, session key and counter, which are
 * stored in the transport. All state lives in one function-local static reached through session(),
 * and session_close or session_drop end what an open started.
 */
#include "cardclient/core/FM_SESSION.h"

#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_RSA_KEY.h"
#include "cardclient/core/bytes_util.h"
#include "cardclient/core/cipher.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/socket_io.h"
#include "cardclient/core/system_sources.h"
#include "cardclient/core/timestamp.h"
#include "cardclient/core/tlv.h"
#include "cardclient/core/waits.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The sign-in key is 1024 bits, so rsa_set_key accepts only a 128-byte modulus, matching
// kSignInRsaBlock.
constexpr int32_t kSignInBits = 1024;
// Passed as the first argument of random_words for the challenge and the temporary key;
// randomIndex passes 0.
constexpr int32_t kRandomKindChallenge = 1;
constexpr int32_t kRandomKindKey = 2;

// The transport and reader stay null until createContexts and return to null at a close, while
// timing keeps test overrides across opens.
struct SessionState
{
    std::unique_ptr<FM_TRANSPORT> transport;
    std::unique_ptr<FM_READER> reader;
    bool signedIn = false;
    FM_SESSION_TIMING timing;
    std::optional<FM_SESSION_USER> user;
};

// A function-local static, so the state exists from the first call and every function here shares
// the one instance.
SessionState &session()
{
    static SessionState state;
    return state;
}

// Creates only missing contexts, so an open after session_drop reuses the existing transport and
// reader until sign-in replaces its key, session id and counter.
void createContexts()
{
    if (!session().transport)
        session().transport = std::make_unique<FM_TRANSPORT>();
    if (!session().reader)
        session().reader = std::make_unique<FM_READER>();
}

std::string serverText(const FM_SERVER &server)
{
    char text[64];
    if (!server.isAddress)
        return server.domain + ":" + std::to_string(server.port);
    std::snprintf(text, sizeof text, "%d.%d.%d.%d:%d", server.address[0], server.address[1], server.address[2],
                  server.address[3], server.port);
    return text;
}

// A random index below `count`, from the system's random source.
int randomIndex(int count, int *index)
{
    uint8_t bytes[4];
    // A count of zero or below is refused before the modulo below could divide by zero.
    if (count <= 0)
        return FM_ERR_KEY_INDEX;
    // Four random bytes are read as one 32-bit number and reduced modulo count, e.g. 10 with count
    // 3 gives index 1.
    if (random_words(0, bytes, sizeof bytes) != 0)
        return FM_ERR_RANDOM_SIZE;
    *index = static_cast<int>(bytes_to_u32(bytes, 4, true) % static_cast<uint32_t>(count));
    return 0;
}

// Terminal, server and Key for the sign-in from the loaded configuration.
int prepareSignIn(FM_SIGN_IN_PARAMS &params, const char *serverOverride, std::string &server)
{
    // Terminal type and business version come first; a config failure returns before the server or
    // Key is looked at.
    int result = config_get_terminal(FM_CONFIG_SOURCE_XML, params.terminalType, &params.businessVersion);
    if (result != 0)
        return result;
    // A non-empty override wins over the configured server; an empty string counts as none.
    if (serverOverride && *serverOverride) {
        server = serverOverride;
    } else {
        FM_SERVER configured;
        result = config_get_server(FM_CONFIG_SOURCE_XML, &configured);
        if (result != 0)
            return result;
        server = serverText(configured);
    }
    int count = 0;
    int index = 0;
    // Each later step runs only while result is still 0.
    result = config_get_key_count(FM_CONFIG_SOURCE_XML, &count);
    if (result == 0)
        result = randomIndex(count, &index);
    uint32_t exponent = 0;
    if (result == 0)
        result = config_get_key(FM_CONFIG_SOURCE_XML, index, &params.serverModulus, &exponent);
    // The index is below the key count and travels as one byte in the sign-in message.
    params.keyIndex = static_cast<uint8_t>(index);
    return result;
}

} // namespace

FM_SESSION_TIMING &session_timing()
{
    return session().timing;
}

// Restores the defaults declared in FM_SESSION_TIMING, undoing test overrides.
void session_timing_reset()
{
    session().timing = FM_SESSION_TIMING();
}

bool session_signed_in()
{
    return session().signedIn;
}

// Keeps user, configuration and contexts so the next open can reuse them.
void session_drop()
{
    if (session().transport)
        tcp_close(&session().transport->socket);
    session().signedIn = false;
}

// Unlike session_close this also discards timings, the user and the waits_ended state, and sends
// nothing to the platform.
void session_reset_for_testing()
{
    if (session().transport)
        tcp_close(&session().transport->socket);
    session().transport.reset();
    session().reader.reset();
    session().signedIn = false;
    session().timing = FM_SESSION_TIMING();
    session().user.reset();
    config_unload();
    waits_reset();
}

FM_TRANSPORT *session_transport()
{
    return session().transport.get();
}

FM_READER *session_reader()
{
    return session().reader.get();
}

int build_key_block(const FM_SIGN_IN_PARAMS &params, const uint8_t stamp[7], const uint8_t temporaryKey[16],
                    std::vector<uint8_t> &block)
{
    // Oversized fields are refused before anything is appended, leaving block unchanged.
    if (params.firstData.size() >= static_cast<size_t>(kKeyBlockFieldLimit)
        || params.secondData.size() >= static_cast<size_t>(kKeyBlockFieldLimit))
        return FM_ERR_KEY_BLOCK;
    block.clear();
    block.insert(block.end(), params.challenge, params.challenge + kChallengeLength);
    block.insert(block.end(), params.terminalData, params.terminalData + kTerminalDataLength);
    block.insert(block.end(), stamp, stamp + kBcdTimestampLength);
    block.insert(block.end(), temporaryKey, temporaryKey + kDes3KeyLength);
    tlv_encode_value(params.firstData.data(), static_cast<int32_t>(params.firstData.size()), block);
    tlv_encode_value(params.secondData.data(), static_cast<int32_t>(params.secondData.size()), block);
    // The checksum is the XOR of every earlier byte, so the XOR over the whole finished block is
    // 0.
    block.push_back(xor_checksum(block.data(), static_cast<int32_t>(block.size())));
    return 0;
}

int encrypt_key_block(const std::vector<uint8_t> &modulus, const std::vector<uint8_t> &block,
                      uint8_t enciphered[kSignInRsaBlock])
{
    FM_RSA_KEY key;
    int result = rsa_set_key(&key, kSignInBits, kRsaPublicExponent, static_cast<int32_t>(modulus.size()), modulus.data(),
                             0, nullptr);
    if (result != 0)
        return result;
    result = rsa_public_encrypt(&key, static_cast<int32_t>(block.size()), block.data(), enciphered, FM_RSA_PKCS1_PADDING);
    // FM_ERR_RSA_KEY passes through; every other result that is not a full 128-byte block, -1
    // included, becomes -1.
    if (result == FM_ERR_RSA_KEY)
        return result;
    return result == kSignInRsaBlock ? 0 : -1;
}

void build_sign_in_msg(const FM_SIGN_IN_PARAMS &params, const uint8_t enciphered[kSignInRsaBlock], FM_BYTES &body)
{
    // Five header bytes then the 128 enciphered bytes: 133 bytes, kSignInBodyLength.
    std::vector<uint8_t> bytes = {0x00, params.terminalType[0], params.terminalType[1], params.businessVersion,
                                  params.keyIndex};
    bytes.insert(bytes.end(), enciphered, enciphered + kSignInRsaBlock);
    body.assign(bytes.data(), static_cast<int32_t>(bytes.size()));
}

int read_sign_in_reply(const uint8_t temporaryKey[16], const uint8_t challenge[kChallengeLength], const FM_BYTES &body,
                       FM_SIGN_IN_REPLY *reply)
{
    // Only a body of exactly 40 bytes is deciphered.
    if (body.length() != kSignInReplyLength)
        return FM_ERR_TLV_LENGTH;
    std::vector<uint8_t> plain;
    const int result = body_decrypt(temporaryKey, body.data(), body.length(), plain);
    if (result != 0)
        return result;
    FM_SIGN_IN_REPLY read;
    // The fields need 8 + 4 + 16 + 4 = 32 plaintext bytes; a shorter plaintext is refused and
    // bytes past 32 are ignored.
    if (plain.size() < sizeof read.echo + sizeof read.sessionId + sizeof read.sessionKey + sizeof read.counter)
        return FM_ERR_TLV_LENGTH;
    const uint8_t *at = plain.data();
    // Fields are copied back to back in this order: echo at offset 0, session id at 8, session key
    // at 12, counter at 28.
    for (auto [field, size] : {std::pair{read.echo, sizeof read.echo}, {read.sessionId, sizeof read.sessionId},
                               {read.sessionKey, sizeof read.sessionKey}, {read.counter, sizeof read.counter}}) {
        std::memcpy(field, at, size);
        at += size;
    }
    // A reply whose echo differs from this sign-in's challenge is refused and *reply is left
    // untouched.
    if (std::memcmp(read.echo, challenge, kChallengeLength) != 0) {
        trace_log("sign-in reply does not echo the challenge");
        return FM_ERR_SESSION_MISMATCH;
    }
    *reply = read;
    return 0;
}

int exchange_sign_in(FM_TRANSPORT &transport, const FM_SIGN_IN_PARAMS &params, const uint8_t temporaryKey[16],
                     const FM_BYTES &body, int receiveTimeoutMs)
{
    // The temporary key goes into the transport first because transport_send_msg copies
    // transport.key into the packet options and the reply is parsed with it.
    std::memcpy(transport.key, temporaryKey, kDes3KeyLength);
    FM_PACKET_INFO info;
    FM_BYTES replyBody;
    int result = transport_exchange(transport, sign_in_packet_options(), body, &info, replyBody, receiveTimeoutMs);
    if (result != 0)
        return result;
    // A non-zero packet code is returned as the result before the body is read.
    if (info.code != 0)
        return info.code;
    FM_SIGN_IN_REPLY reply;
    result = read_sign_in_reply(temporaryKey, params.challenge, replyBody, &reply);
    if (result != 0)
        return result;
    // Session id, session key and counter are installed only after every check passed; on failure
    // the transport still holds the temporary key.
    std::memcpy(transport.sessionId, reply.sessionId, 4);
    std::memcpy(transport.key, reply.sessionKey, kDes3KeyLength);
    std::memcpy(transport.counter, reply.counter, 4);
    return 0;
}

int session_sign_in(FM_TRANSPORT &transport, FM_SIGN_IN_PARAMS &params, int receiveTimeoutMs)
{
    uint8_t temporaryKey[kDes3KeyLength];
    uint8_t stamp[kBcdTimestampLength];
    // The challenge is written into params so read_sign_in_reply can compare the echo against it.
    int result = random_words(kRandomKindChallenge, params.challenge, kChallengeLength);
    if (result == 0)
        result = random_words(kRandomKindKey, temporaryKey, kDes3KeyLength);
    if (result != 0)
        return result;
    // A failed clock read ends the sign-in before anything is built or sent.
    if (!bcd_timestamp(stamp))
        return FM_ERR_TIME_STAMP;
    std::vector<uint8_t> block;
    uint8_t enciphered[kSignInRsaBlock];
    result = build_key_block(params, stamp, temporaryKey, block);
    if (result == 0)
        result = encrypt_key_block(params.serverModulus, block, enciphered);
    if (result != 0)
        return result;
    FM_BYTES body;
    build_sign_in_msg(params, enciphered, body);
    return exchange_sign_in(transport, params, temporaryKey, body, receiveTimeoutMs);
}

int build_sign_out_msg(FM_BYTES &body)
{
    uint8_t stamp[kBcdTimestampLength];
    if (!bcd_timestamp(stamp))
        return FM_ERR_TIME_STAMP;
    body.assign(stamp, kBcdTimestampLength);
    return 0;
}

int session_sign_out(FM_TRANSPORT &transport)
{
    FM_BYTES body;
    const int result = build_sign_out_msg(body);
    if (result != 0)
        return result;
    FM_PACKET_INFO info;
    FM_BYTES reply;
    // The reply body is read and discarded; only the exchange result counts, under the sign-out
    // time-out rather than the receive time-out.
    return transport_exchange(transport, sign_out_packet_options(), body, &info, reply, session().timing.signOutTimeoutMs);
}

int session_attach(FM_TRANSPORT &transport, FM_SIGN_IN_PARAMS &params, const std::string &server, int receiveTimeoutMs)
{
    const FM_SESSION_TIMING &timing = session().timing;
    // A reopening starts on a fresh connection: the old one is closed first.
    tcp_close(&transport.socket);
    int result = 0;
    // With the defaults, 10 attempts and a 20,000 ms pause after each failure but the last, a
    // server that never answers costs up to 9 pauses (180 s) plus 10 connect time-outs of 3,000
    // ms.
    for (int attempt = 1; attempt <= timing.attempts; ++attempt) {
        result = tcp_connect(&transport.socket, server.c_str(), timing.connectTimeoutMs);
        if (result == 0)
            break;
        trace_log("Attach error!");
        // Once the waits ended (the app quits) no further attempt is made.
        if (attempt == timing.attempts || waits_ended())
            break;
        system_sources().pause(timing.pauseMs);
        // Checked again because the waits may have ended during the pause.
        if (waits_ended())
            break;
    }
    // The result of the last failed connect is what the caller sees.
    if (result != 0)
        return result;
    // The functions are installed only after a successful connect, replacing any set before.
    transport.send = send_all;
    transport.recv = recv_with_timeout;
    return session_sign_in(transport, params, receiveTimeoutMs);
}

int session_detach(FM_TRANSPORT &transport)
{
    const int result = session_sign_out(transport);
    // The socket is closed whether or not the sign-out succeeded.
    tcp_close(&transport.socket);
    return result;
}

int session_open(const char *path, const char *directory, const uint8_t *terminalData, int32_t terminalLength,
                 const uint8_t *firstData, int32_t firstLength, const uint8_t *secondData, int32_t secondLength,
                 const char *serverOverride)
{
    // Cleared first so every failure path below leaves the session signed out.
    session().signedIn = false;
    // Terminal data must be exactly 32 bytes; a data pointer may be null only when its length is
    // 0.
    if (!terminalData || terminalLength != kTerminalDataLength || firstLength < 0 || secondLength < 0
        || (firstLength > 0 && !firstData) || (secondLength > 0 && !secondData))
        return FM_ERR_BAD_ARGUMENT;
    createContexts();
    int result = config_load(path, directory);
    if (result != 0)
        return result;
    FM_SIGN_IN_PARAMS params;
    std::string server;
    result = prepareSignIn(params, serverOverride, server);
    if (result != 0)
        return result;
    std::memcpy(params.terminalData, terminalData, kTerminalDataLength);
    // With length 0 and a null pointer the range is empty, so the field stays empty.
    params.firstData.assign(firstData, firstData + firstLength);
    params.secondData.assign(secondData, secondData + secondLength);
    trace_log("signing in to %s", server.c_str());
    // The receive time-out comes from the shared timing, so tests can shorten it through
    // session_timing.
    result = session_attach(*session().transport, params, server, session().timing.receiveTimeoutMs);
    session().signedIn = result == 0;
    return result;
}

void session_set_user(std::optional<FM_SESSION_USER> user)
{
    session().user = std::move(user);
}

const std::optional<FM_SESSION_USER> &session_user()
{
    return session().user;
}

int session_close()
{
    // The user is forgotten even when no session is open and FM_ERR_NOT_SIGNED_IN comes back.
    session().user.reset();
    if (!session().signedIn)
        return FM_ERR_NOT_SIGNED_IN;
    // The detach result is ignored: once signed in, close returns 0 even if the sign-out failed.
    session_detach(*session().transport);
    // The reader's disconnect callback runs only when a configuration was loaded, right after it
    // is unloaded.
    if (config_loaded()) {
        config_unload();
        reader_disconnect_callback();
    }
    session().transport.reset();
    session().reader.reset();
    session().signedIn = false;
    return 0;
}
