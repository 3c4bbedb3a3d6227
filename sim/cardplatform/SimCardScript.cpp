/*
 * Builds card scripts and encodes them as TLV: script id and sequence first, then either a single
 * APDU item or a list item wrapping APDU and cycle items in order.
 */
#include "sim/cardplatform/SimCardScript.h"

#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/tlv.h"

namespace {

// Id, command, then the expected status word big-endian: id 1, command 00 A4 and 0x9000 give 01 00
// A4 90 00.
std::vector<uint8_t> apduValue(const SimCardApdu &apdu)
{
    std::vector<uint8_t> value;
    value.reserve(apdu.command.size() + 3);
    value.push_back(apdu.id);
    value.insert(value.end(), apdu.command.begin(), apdu.command.end());
    value.push_back(static_cast<uint8_t>(apdu.expectedSw >> 8));
    value.push_back(static_cast<uint8_t>(apdu.expectedSw));
    return value;
}

// A cycle APDU nests TLV items: its id, its command, then one entry per table row.
std::vector<uint8_t> cycleValue(const SimCardApdu &apdu)
{
    std::vector<uint8_t> value;
    tlv_encode(FM_TAG_CYCLE_ID, std::vector<uint8_t>{apdu.id}, value);
    tlv_encode(FM_TAG_CYCLE_COMMAND, apdu.command, value);
    for (const auto &entry : apdu.table)
        tlv_encode(FM_TAG_CYCLE_SW_ENTRY, entry, value);
    return value;
}

} // namespace

SimCardScript SimCardScript::single(std::vector<uint8_t> command, uint16_t expectedSw)
{
    SimCardScript script;
    // A single APDU always gets id 1 and is not a cycle.
    script.apdus.push_back({1, std::move(command), expectedSw, false, {}});
    return script;
}

SimCardScript SimCardScript::ofList(std::vector<SimCardApdu> apdus)
{
    SimCardScript script;
    script.list = true;
    script.apdus = std::move(apdus);
    return script;
}

std::vector<uint8_t> SimCardScript::encode() const
{
    std::vector<uint8_t> content;
    tlv_encode(FM_TAG_SCRIPT_ID, scriptId, content);
    tlv_encode(FM_TAG_SCRIPT_SEQ, sequence, content);
    if (!list) {
        // A non-list script encodes only its first APDU, or an empty APDU item when it has none.
        tlv_encode(FM_TAG_APDU, apdus.empty() ? std::vector<uint8_t>{} : apduValue(apdus.front()), content);
        return content;
    }
    std::vector<uint8_t> items;
    for (const SimCardApdu &apdu : apdus)
        tlv_encode(apdu.cycle ? FM_TAG_CYCLE_APDU : FM_TAG_APDU, apdu.cycle ? cycleValue(apdu) : apduValue(apdu), items);
    tlv_encode(FM_TAG_APDU_LIST, items, content);
    return content;
}

// Returns the first APDU with that id, or null if none matches.
const SimCardApdu *SimCardScript::apdu(uint8_t id) const
{
    for (const SimCardApdu &one : apdus) {
        if (one.id == id)
            return &one;
    }
    return nullptr;
}
