#pragma once

#include "sim/cardplatform/SimCardScript.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One result of a script answer: the APDU id and the card's response (the
// byte 01 alone, or nothing, when the transmission failed).
struct SimCardApduResult
{
    uint8_t id = 0;
    std::vector<uint8_t> response;
};

// The card client's answer to a script: 90 01, A6, A7 and A2 (one result)
// or A3 (the results of a list run).
struct SimCardScriptAnswer
{
    std::vector<uint8_t> scriptId;
    std::vector<uint8_t> sequence;
    bool list = false;
    std::vector<SimCardApduResult> results;

    // Nothing for a body that is not such an answer.
    static std::optional<SimCardScriptAnswer> parse(std::span<const uint8_t> body);
    // Whether the answer belongs to the script and the card did what it was
    // asked: every result carries a status word the script expects (a
    // plain item's own, a cycle item's table entry) and the run got to its
    // end.
    bool accepts(const SimCardScript &script) const;
    // The result of the APDU with this id, or nothing.
    const SimCardApduResult *result(uint8_t id) const;
};
