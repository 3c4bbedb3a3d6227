#pragma once

#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/FM_TRANSPORT.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The session with the platform: a TCP connection, a session key agreed in
// a sign-in protected by the platform's RSA key, a session id and a packet
// counter. One per process.

constexpr int32_t kTerminalDataLength = 32;
constexpr int32_t kChallengeLength = 8;
constexpr int32_t kSignInRsaBlock = 128;
constexpr int32_t kSignInBodyLength = 5 + kSignInRsaBlock;
constexpr int32_t kSignInReplyLength = 40;
constexpr int32_t kKeyBlockFieldLimit = 65536;

// What the sign-in sends, gathered by the opening.
struct FM_SIGN_IN_PARAMS
{
    uint8_t terminalType[2] = {};
    uint8_t challenge[kChallengeLength] = {};
    uint8_t terminalData[kTerminalDataLength] = {};
    uint8_t businessVersion = 0;
    std::vector<uint8_t> firstData;
    std::vector<uint8_t> secondData;
    uint8_t keyIndex = 0;
    std::vector<uint8_t> serverModulus;
};

// What the platform's 40-byte sign-in reply holds once deciphered.
struct FM_SIGN_IN_REPLY
{
    uint8_t echo[kChallengeLength] = {};
    uint8_t sessionId[4] = {};
    uint8_t sessionKey[16] = {};
    uint8_t counter[4] = {};
};

// The waits of an opening; tests shorten them. A pause follows every failed
// connection attempt but the last; once the card client's waits ended
// (waits.h) none follows, nor any further attempt.
struct FM_SESSION_TIMING
{
    int connectTimeoutMs = 3000;
    int receiveTimeoutMs = 5000;
    int signOutTimeoutMs = 3000;
    int attempts = 10;
    int pauseMs = 20000;
};

FM_SESSION_TIMING &session_timing();
void session_timing_reset();

// Opens the session: loads the configuration (once), chooses the server (the
// override, else the configuration's) and a random Key, connects with
// retries and signs in. Sets the signed-in flag to whether it returned 0.
int session_open(const char *path, const char *directory, const uint8_t *terminalData, int32_t terminalLength,
                 const uint8_t *firstData, int32_t firstLength, const uint8_t *secondData, int32_t secondLength,
                 const char *serverOverride);
// Signs out, closes the socket, unloads the configuration (calling the
// reader's disconnect callback) and drops the contexts. 0, or
// FM_ERR_NOT_SIGNED_IN when no session is open (then nothing happens).
int session_close();
bool session_signed_in();
// The user last signed in on the platform (its login), signed in again on
// every new session; forgotten at a close.
struct FM_SESSION_USER
{
    std::string name;
    std::string password;
};
void session_set_user(std::optional<FM_SESSION_USER> user);
const std::optional<FM_SESSION_USER> &session_user();
// Closes the socket without a word to the platform and leaves the session
// signed out, keeping configuration and contexts: the link may still carry
// an answer that no one will read. The next call opens a new session.
void session_drop();
// Forgets session, contexts, configuration and timings, and that the waits
// ended, without a word to the platform; for tests, between cases.
void session_reset_for_testing();
// The contexts, created by the first opening; none before it or after a close.
FM_TRANSPORT *session_transport();
FM_READER *session_reader();

// Connects (closing a socket left from before), installs send_all and
// recv_with_timeout, and signs in.
int session_attach(FM_TRANSPORT &transport, FM_SIGN_IN_PARAMS &params, const std::string &server, int receiveTimeoutMs);
// Signs out and closes the socket; the sign-out's result.
int session_detach(FM_TRANSPORT &transport);
// Draws the challenge and the temporary key and runs the sign-in.
int session_sign_in(FM_TRANSPORT &transport, FM_SIGN_IN_PARAMS &params, int receiveTimeoutMs);
int session_sign_out(FM_TRANSPORT &transport);

// challenge, terminal data, BCD stamp, temporary key, the two data fields
// each with a length in item form, and the XOR of all bytes before the last:
// 69 bytes for the fields the opening gives. FM_ERR_KEY_BLOCK for a field of
// 65,536 bytes or more.
int build_key_block(const FM_SIGN_IN_PARAMS &params, const uint8_t stamp[7], const uint8_t temporaryKey[16],
                    std::vector<uint8_t> &block);
// PKCS #1 v1.5 under the 1024-bit public key with exponent 65537.
// 0, FM_ERR_RSA_KEY_SIZE (a modulus that is not 128 bytes), FM_ERR_RSA_KEY or -1.
int encrypt_key_block(const std::vector<uint8_t> &modulus, const std::vector<uint8_t> &block,
                      uint8_t enciphered[kSignInRsaBlock]);
// 00, terminal type, business version, key index, the 128 enciphered bytes.
void build_sign_in_msg(const FM_SIGN_IN_PARAMS &params, const uint8_t enciphered[kSignInRsaBlock], FM_BYTES &body);
// The reply body: exactly 40 bytes (FM_ERR_TLV_LENGTH) deciphered with the
// temporary key; its echo must be the challenge (FM_ERR_SESSION_MISMATCH).
int read_sign_in_reply(const uint8_t temporaryKey[16], const uint8_t challenge[kChallengeLength], const FM_BYTES &body,
                       FM_SIGN_IN_REPLY *reply);
// One sign-in exchange: the reply packet's non-zero code (1-15) comes back
// as it is; otherwise the reply is read and its session installed.
int exchange_sign_in(FM_TRANSPORT &transport, const FM_SIGN_IN_PARAMS &params, const uint8_t temporaryKey[16],
                     const FM_BYTES &body, int receiveTimeoutMs);
// The sign-out body: the BCD stamp. 0 or FM_ERR_TIME_STAMP.
int build_sign_out_msg(FM_BYTES &body);
