#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The activation code of a card, the rule the simulated service host and the
// simulated card platform share: the host hands it out for a SEID
// ("traffic.do" "newissuerecordnormal"), and the platform's issue order for
// that SEID accepts it and refuses any other. Eight bytes, each a SEID byte
// (taken round) mixed with its position.
inline std::vector<uint8_t> simActivationCode(const std::vector<uint8_t> &seid)
{
    constexpr int kLength = 8;
    std::vector<uint8_t> code(kLength, 0);
    for (int i = 0; i < kLength; ++i) {
        const uint8_t source = seid.empty() ? 0 : seid[std::size_t(i) % seid.size()];
        code[std::size_t(i)] = uint8_t((source ^ 0xA5) + 17 * i);
    }
    return code;
}
