#pragma once

#include "sim/cardplatform/SimCardScript.h"
#include "sim/cardplatform/SimCardScriptAnswer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// One message the platform handles: its code and items, and the means to
// run card scripts before the final reply (each script goes out as a 90 01
// reply; the card client's answer comes back as its next request).
class SimCardCall
{
public:
    using ScriptRunner = std::function<std::optional<SimCardScriptAnswer>(const SimCardScript &)>;

    SimCardCall(std::vector<uint8_t> body, uint32_t sessionId, ScriptRunner runner);

    uint16_t code() const { return m_code; }
    const std::vector<uint8_t> &body() const { return m_body; }
    std::span<const uint8_t> items() const;
    // The value of the first item with the tag, or nothing.
    std::optional<std::vector<uint8_t>> item(uint8_t tag) const;
    uint32_t sessionId() const { return m_sessionId; }

    // Sends the script and waits for the answer; nothing when the link ended
    // or another message came instead (then the call is over and its final
    // reply is not sent).
    std::optional<SimCardScriptAnswer> runScript(const SimCardScript &script);
    bool isOver() const { return m_over; }

private:
    std::vector<uint8_t> m_body;
    uint16_t m_code = 0;
    uint32_t m_sessionId = 0;
    ScriptRunner m_runner;
    bool m_over = false;
};

using SimCardHandler = std::function<struct SimCardReply(SimCardCall &)>;
