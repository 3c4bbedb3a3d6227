/*
 * Reads the card client's answer to a script the platform sent and judges it against that script.
 * parse checks the leading 90 01, takes the script id, the sequence and either one result or a
 * list of results from the TLV items, and splits each result into its APDU id byte and the
 * response after it. accepts then finds each result's APDU by id, checks its status word and, for
 * a list, checks that the last result is one that ends the run.
 */
#include "sim/cardplatform/SimCardScriptAnswer.h"

#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/tlv.h"

namespace {

// Next ids in a cycle item's table: 255 stops the run, and 0 goes on to the item that follows.
constexpr uint8_t kNextIdEnd = 255;
constexpr uint8_t kNextIdFollow = 0;

std::optional<std::vector<uint8_t>> value(std::span<const uint8_t> items, uint8_t tag)
{
    std::span<const uint8_t> found;
    if (tlv_find_view(items, tag, &found) != 0)
        return std::nullopt;
    return std::vector<uint8_t>(found.begin(), found.end());
}

// SW1 from the second-to-last byte is the high byte; callers first make sure the response holds at
// least two bytes.
uint16_t statusWord(const std::vector<uint8_t> &response)
{
    return static_cast<uint16_t>(response[response.size() - 2] << 8 | response.back());
}

// The table entry of a cycle item for the status word, or nothing.
const std::array<uint8_t, 3> *entryFor(const SimCardApdu &apdu, uint16_t sw)
{
    for (const auto &entry : apdu.table) {
        if (entry[0] == (sw >> 8) && entry[1] == (sw & 0xFF))
            return &entry;
    }
    return nullptr;
}

bool acceptedResult(const SimCardApdu &apdu, const SimCardApduResult &result)
{
    if (result.response.size() < 2)
        return false;
    const uint16_t sw = statusWord(result.response);
    // A cycle item with an empty table accepts any status word; one with an entry {0x6A, 0x82, n}
    // accepts a response ending 6A 82, whatever n is.
    return apdu.cycle ? apdu.table.empty() || entryFor(apdu, sw) : sw == apdu.expectedSw;
}

// Whether the run would stop after the last result because it reached its end.
bool endsTheRun(const SimCardScript &script, const SimCardApdu &apdu, const SimCardApduResult &last)
{
    // This compares addresses, so apdu must point into script.apdus, as script.apdu() returns it.
    const bool lastItem = &apdu == &script.apdus.back();
    if (!apdu.cycle || apdu.table.empty())
        return lastItem;
    const auto *entry = entryFor(apdu, statusWord(last.response));
    // A matched entry ends the run when its next id is 255, or 0 on the last item; any other next
    // id sends the run to another item, so the run has not ended.
    return entry && ((*entry)[2] == kNextIdEnd || ((*entry)[2] == kNextIdFollow && lastItem));
}

} // namespace

std::optional<SimCardScriptAnswer> SimCardScriptAnswer::parse(std::span<const uint8_t> body)
{
    if (body.size() < 2 || body[0] != 0x90 || body[1] != 0x01)
        return std::nullopt;
    const std::span<const uint8_t> items = body.subspan(2);
    SimCardScriptAnswer answer;
    const auto id = value(items, FM_TAG_SCRIPT_ID);
    const auto sequence = value(items, FM_TAG_SCRIPT_SEQ);
    auto single = value(items, FM_TAG_APDU_RESULT);
    const auto list = value(items, FM_TAG_APDU_RESULT_LIST);
    if (!id || !sequence || (!single && !list))
        return std::nullopt;
    answer.scriptId = *id;
    answer.sequence = *sequence;
    // An answer that carries both a single result and a list is read as a single result.
    answer.list = !single;
    if (single) {
        // An empty single value leaves results empty, and accepts() refuses that.
        if (!single->empty())
            answer.results.push_back({(*single)[0], {single->begin() + 1, single->end()}});
        return answer;
    }
    for (std::span<const uint8_t> rest(*list); !rest.empty();) {
        std::span<const uint8_t> result;
        int32_t size = 0;
        if (tlv_find_view(rest, FM_TAG_APDU_RESULT, &result, &size) != 0 || result.empty())
            return std::nullopt;
        answer.results.push_back({result[0], {result.begin() + 1, result.end()}});
        // rest advances by the size tlv_find_view reports, so each pass reads the next result. A
        // missing tag or an empty result rejects the whole answer.
        rest = rest.subspan(static_cast<size_t>(size));
    }
    return answer;
}

bool SimCardScriptAnswer::accepts(const SimCardScript &script) const
{
    // Refusing empty results here means the loop below sets apdu before it is dereferenced.
    if (scriptId != script.scriptId || sequence != script.sequence || list != script.list || results.empty())
        return false;
    const SimCardApdu *apdu = nullptr;
    for (const SimCardApduResult &result : results) {
        apdu = script.apdu(result.id);
        if (!apdu || !acceptedResult(*apdu, result))
            return false;
    }
    // Only a list answer must show that the run reached its end; a single answer is judged by its
    // one result.
    return !list || endsTheRun(script, *apdu, results.back());
}

const SimCardApduResult *SimCardScriptAnswer::result(uint8_t id) const
{
    for (const SimCardApduResult &each : results) {
        if (each.id == id)
            return &each;
    }
    return nullptr;
}
