#pragma once

#include "sim/cardplatform/CardPlatformMaterial.h"

#include <cstdint>
#include <span>
#include <vector>

// A session the platform granted: its id, its key and the counter it
// expects on the next packet.
struct SimCardSession
{
    uint8_t sessionId[4] = {};
    uint8_t key[16] = {};
    uint8_t counter[4] = {};
};

// The platform's side of the sign-in: checks the 133-byte body (a 00, the
// configuration's terminal type and business version, a known key index, an
// RSA block that opens to the 69-byte key block with a right checksum) and
// answers with the 40-byte body: challenge echo, fresh session id, session
// key and first counter, enciphered with the client's temporary key.
class SimCardSignIn
{
public:
    // Refusal codes carried in the reply's control byte.
    static constexpr int kMalformed = 1;
    static constexpr int kUnknownKey = 2;
    static constexpr int kBadKeyBlock = 3;

    // 0 with the reply body and the new session, or a refusal code.
    static int answer(const CardPlatformMaterial &material, std::span<const uint8_t> body, SimCardSession *session,
                      std::vector<uint8_t> &replyBody);
};
