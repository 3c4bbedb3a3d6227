/*
 * Holds one platform message, whose first two body bytes are its big-endian code and whose
 * remaining bytes are its TLV items. Card scripts go through the supplied runner, and the call
 * latches over once a script gets no answer.
 */
#include "sim/cardplatform/SimCardCall.h"

#include "cardclient/core/tlv.h"

SimCardCall::SimCardCall(std::vector<uint8_t> body, uint32_t sessionId, ScriptRunner runner)
    : m_body(std::move(body))
    , m_sessionId(sessionId)
    , m_runner(std::move(runner))
{
    // A body shorter than two bytes keeps code 0. Bytes 12 34 ... give 0x1234.
    if (m_body.size() >= 2)
        m_code = static_cast<uint16_t>(m_body[0] << 8 | m_body[1]);
}

std::span<const uint8_t> SimCardCall::items() const
{
    return m_body.size() > 2 ? std::span<const uint8_t>(m_body).subspan(2) : std::span<const uint8_t>();
}

std::optional<std::vector<uint8_t>> SimCardCall::item(uint8_t tag) const
{
    std::span<const uint8_t> value;
    if (tlv_find_view(items(), tag, &value) != 0)
        return std::nullopt;
    return std::vector<uint8_t>(value.begin(), value.end());
}

std::optional<SimCardScriptAnswer> SimCardCall::runScript(const SimCardScript &script)
{
    // Once over, later scripts are not sent at all.
    if (m_over)
        return std::nullopt;
    auto answer = m_runner(script);
    if (!answer)
        m_over = true;
    return answer;
}
