/*
 * Runs one platform card script. ExecuteScript checks that the script holds exactly the A6, A7 and
 * A0 or A1 items, then copies the app number and channel into the reader. A single A0 is sent
 * once, and its response is wrapped as A2. An A1 list is parsed into APDU items and pushed onto
 * the channel's queue by queueList. execute_cycle_apdu then pops and runs them, following each
 * item's status-word rules. writeAnswer frames the outcome behind 90 01 with the script's id and
 * sequence.
 */
#include "cardclient/core/CScriptHandle.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/apdu_queue.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/tlv.h"

#include <cstring>

namespace {

constexpr int32_t kShortestScript = 6;
constexpr int32_t kApduValueMin = 3; // id and status word around the command
constexpr uint8_t kFailedTransmission = 0x01;
constexpr uint8_t kNextIdEnd = 255;
constexpr uint8_t kNextIdFollow = 0;
const uint8_t kScriptAnswer[2] = {0x90, 0x01};
// An A2 item in a list answer: tag, length in the long form, APDU id.
constexpr size_t kResultHeader = 5;
// The most one step can add to the A3 value: an A2 header plus a full reader buffer.
constexpr size_t kLargestResultItem = kResultHeader + kReaderResponseCapacity;

// A response of at least a status word, or nothing when the transmission failed.
bool transmit(FM_READER &reader, const std::vector<uint8_t> &command, std::vector<uint8_t> &response)
{
    uint8_t buffer[kReaderResponseCapacity];
    int length = 0;
    // A nonzero reader result yields false, which the caller records as the one-byte result 01.
    const int result = reader_transmit(reader, static_cast<int>(command.size()), command.data(), &length, buffer);
    if (result != 0)
        return false;
    response.assign(buffer, buffer + length);
    return true;
}

// A plain item from an A0 value: id, command, expected status word.
int plainItem(std::span<const uint8_t> value, FM_APDU_ITEM &item)
{
    // The size is checked before the subtraction, so a value shorter than three bytes cannot wrap
    // it.
    if (value.size() < static_cast<size_t>(kApduValueMin) || value.size() - kApduValueMin > static_cast<size_t>(kApduCommandMax))
        return FM_ERR_BAD_RESPONSE;
    item.kind = FM_APDU_PLAIN;
    item.id = value[0];
    // The command is everything between the id byte and the last two bytes. For example, 05 00 A4
    // 04 00 90 00 gives id 5, command 00 A4 04 00 and expected status 0x9000.
    item.command.assign(value.begin() + 1, value.end() - 2);
    item.expectedSw = static_cast<uint16_t>(value[value.size() - 2] << 8 | value[value.size() - 1]);
    return 0;
}

// A cycle item from an A4 value: its 0x38 id, 0x39 command and every 0x3C
// entry joined in their order.
int cycleItem(std::span<const uint8_t> value, FM_APDU_ITEM &item)
{
    std::span<const uint8_t> id;
    std::span<const uint8_t> command;
    // Both the 0x38 and 0x39 items are required. If either is missing, the search code is returned
    // as is.
    int result = tlv_find_view(value, FM_TAG_CYCLE_ID, &id);
    if (result == 0)
        result = tlv_find_view(value, FM_TAG_CYCLE_COMMAND, &command);
    if (result != 0)
        return result;
    if (id.empty() || command.size() > static_cast<size_t>(kApduCommandMax))
        return FM_ERR_BAD_RESPONSE;
    item.kind = FM_APDU_CYCLE;
    item.id = id[0];
    item.command.assign(command.begin(), command.end());
    item.swTable.clear();
    // Walks every item of the value in turn, stepping by each item's whole size, and stops quietly
    // at the first item it cannot parse.
    for (std::span<const uint8_t> rest = value; !rest.empty();) {
        std::span<const uint8_t> entry;
        int32_t size = 0;
        if (tlv_find_view(rest, rest[0], &entry, &size) != 0)
            break;
        if (rest[0] == FM_TAG_CYCLE_SW_ENTRY)
            item.swTable.insert(item.swTable.end(), entry.begin(), entry.end());
        rest = rest.subspan(static_cast<size_t>(size));
    }
    // The limit applies to the joined table, so several small 0x3C items can still exceed it
    // together.
    return item.swTable.size() > static_cast<size_t>(kSwTableMax) ? FM_ERR_BAD_RESPONSE : 0;
}

void appendResult(std::vector<FM_APDU_RESULT> &results, uint8_t id, bool sent, const std::vector<uint8_t> &response)
{
    // A response shorter than a status word is still recorded as received. Only a failed
    // transmission becomes 01.
    results.push_back({id, sent ? response : std::vector<uint8_t>{kFailedTransmission}});
}

// The index of the item to run after `item` answered `sw`, or -1 to stop.
int nextIndex(const FM_APDU_ITEM &item, uint16_t sw, int index, int count)
{
    if (item.kind == FM_APDU_PLAIN) {
        if (sw != item.expectedSw) {
            trace_log("sw error,sw=0x%02x%02x", sw >> 8, sw & 0xFF);
            return -1;
        }
        return index + 1;
    }
    // A cycle item with no complete table entry simply moves on to the next item.
    if (item.swTable.size() < static_cast<size_t>(kSwEntryLength))
        return index + 1;
    // Entries are read from the start: status high byte, status low byte, next id. Bytes left over
    // after the last full entry are ignored.
    for (size_t at = 0; at + kSwEntryLength <= item.swTable.size(); at += kSwEntryLength) {
        if (item.swTable[at] != (sw >> 8) || item.swTable[at + 1] != (sw & 0xFF))
            continue;
        const uint8_t next = item.swTable[at + 2];
        if (next == kNextIdEnd)
            return -1;
        if (next == kNextIdFollow)
            return index + 1;
        if (next > count) {
            trace_log("expect id error!,expectId=%d,apduNum=%d", next, count);
            return -1;
        }
        // Ids are 1-based, so an entry 6A 82 03 matching status 0x6A82 jumps to index 2, the item
        // with id 3.
        return next - 1;
    }
    trace_log("sw error!");
    return -1;
}

// Takes the channel's items off their queue; false when they are not
// numbered 1, 2, ... in order.
bool takeItems(int channel, std::vector<FM_APDU_ITEM> &items)
{
    int count = 0;
    if (apdu_queue_count(channel, &count) != 0) {
        trace_log("_clientID error!");
        return false;
    }
    if (count == 0) {
        trace_log("apdu_get_number error!");
        return false;
    }
    bool ordered = true;
    // Pops all count items even after a misnumbered one, so the channel's queue is left empty
    // either way.
    for (int k = 1; k <= count; ++k) {
        FM_APDU_ITEM item;
        apdu_queue_pop(channel, &item);
        ordered = ordered && item.id == k;
        items.push_back(std::move(item));
    }
    if (!ordered)
        trace_log("apdu id error!");
    return ordered;
}

} // namespace

void execute_cycle_apdu(FM_READER &reader, std::vector<FM_APDU_RESULT> &results)
{
    results.clear();
    std::vector<FM_APDU_ITEM> items;
    if (!takeItems(reader.channel, items))
        return;
    const int count = static_cast<int>(items.size());
    int index = 0;
    size_t answerSize = 0;
    // The loop ends when nextIndex returns -1 or steps past the last item.
    for (int step = 0; index >= 0 && index < count; ++step) {
        // The run also ends while its results still fit one A3 item.
        if (step == kCycleStepLimit || answerSize + kLargestResultItem > static_cast<size_t>(kTlvLengthMax)) {
            trace_log("execute_cycle_apdu:step limit reached after %d steps", step);
            return;
        }
        const FM_APDU_ITEM &item = items[static_cast<size_t>(index)];
        trace_log("execute_cycle_apdu:apdu id=%d", item.id);
        std::vector<uint8_t> response;
        const bool sent = transmit(reader, item.command, response);
        appendResult(results, item.id, sent, response);
        // Adds the actual size of the result just recorded, so the check above compares the real
        // total with the worst next item.
        answerSize += kResultHeader + results.back().response.size();
        // The failed or too-short result is kept before stopping, so the answer shows where the
        // run ended.
        if (!sent || response.size() < 2)
            return;
        // The status word is the response's last two bytes, high byte first.
        const uint16_t sw = static_cast<uint16_t>(response[response.size() - 2] << 8 | response.back());
        index = nextIndex(item, sw, index, count);
    }
}

int CScriptHandle::executeSingle(FM_READER &reader, std::span<const uint8_t> apdu, std::vector<uint8_t> &result)
{
    FM_APDU_ITEM item;
    const int parsed = plainItem(apdu, item);
    if (parsed != 0)
        return parsed;
    // apduId records the item's id even if the transmission then fails.
    apduId = item.id;
    trace_log("execute_single_apdu:apdu id=%d", apduId);
    std::vector<uint8_t> response;
    result.clear();
    // A failed transmission or a response shorter than two bytes leaves result empty, yet 0 is
    // returned. The answer then carries an empty A2 rather than the list path's 01.
    if (transmit(reader, item.command, response) && response.size() >= 2) {
        result.push_back(apduId);
        result.insert(result.end(), response.begin(), response.end());
    }
    return 0;
}

int CScriptHandle::queueList(std::span<const uint8_t> list)
{
    for (std::span<const uint8_t> rest = list; !rest.empty();) {
        std::span<const uint8_t> value;
        int32_t size = 0;
        const int found = tlv_find_view(rest, rest[0], &value, &size);
        if (found != 0)
            return found;
        FM_APDU_ITEM item;
        int result = FM_ERR_TLV_NOT_FOUND;
        // Tags other than A0 and A4 are left as FM_ERR_TLV_NOT_FOUND, so an unknown item aborts
        // the whole list.
        if (rest[0] == FM_TAG_APDU)
            result = plainItem(value, item);
        else if (rest[0] == FM_TAG_CYCLE_APDU)
            result = cycleItem(value, item);
        // Items are pushed as they are parsed, so a failure later in the list leaves earlier items
        // queued for the caller to clear.
        if (result == 0)
            result = apdu_queue_push(channel, item);
        if (result != 0)
            return result;
        rest = rest.subspan(static_cast<size_t>(size));
    }
    return 0;
}

int CScriptHandle::writeAnswer(uint8_t resultTag, const std::vector<uint8_t> &result, FM_BYTES &answer) const
{
    std::vector<uint8_t> bytes(kScriptAnswer, kScriptAnswer + 2);
    // Only the result item's encoding is checked. The id and sequence are bounded by their fixed
    // buffers.
    tlv_encode(FM_TAG_SCRIPT_ID, scriptIdLength, scriptId, bytes);
    tlv_encode(FM_TAG_SCRIPT_SEQ, scriptSeqLength, scriptSeq, bytes);
    const int encoded = tlv_encode(resultTag, static_cast<int32_t>(result.size()), result.data(), bytes);
    if (encoded != 0)
        return encoded;
    answer.assign(bytes.data(), static_cast<int32_t>(bytes.size()));
    return 0;
}

int CScriptHandle::ExecuteScript(FM_READER *reader, const FM_BYTES &script, FM_BYTES &answer)
{
    if (script.length() < kShortestScript)
        return FM_ERR_BAD_RESPONSE;
    const std::span<const uint8_t> bytes = script.bytes();
    int32_t idSize = 0;
    int32_t seqSize = 0;
    int32_t apduSize = 0;
    // The id and sequence are copied into scriptId and scriptSeq, capped by their buffer sizes.
    // The idSize and seqSize results are the items' whole sizes, used in the coverage check below.
    int result = tlv_find(script.data(), script.length(), FM_TAG_SCRIPT_ID, &scriptIdLength, scriptId, &idSize, sizeof scriptId);
    if (result == 0)
        result = tlv_find(script.data(), script.length(), FM_TAG_SCRIPT_SEQ, &scriptSeqLength, scriptSeq, &seqSize,
                          sizeof scriptSeq);
    if (result != 0)
        return result;
    std::span<const uint8_t> apdus;
    uint8_t kind = FM_TAG_APDU;
    // A0 is tried first. A script holding both A0 and A1 then fails the size check below, because
    // the A1 bytes are not counted.
    result = tlv_find_view(bytes, FM_TAG_APDU, &apdus, &apduSize);
    if (result != 0) {
        kind = FM_TAG_APDU_LIST;
        result = tlv_find_view(bytes, FM_TAG_APDU_LIST, &apdus, &apduSize);
    }
    if (result != 0)
        return result;
    // The three items must cover the script exactly. A duplicate or extra item leaves the sum
    // short, and the script is rejected.
    if (idSize + seqSize + apduSize != script.length())
        return FM_ERR_BAD_RESPONSE;
    // The reader is checked only after parsing, so a malformed script reports FM_ERR_BAD_RESPONSE
    // even without a reader.
    if (!reader) {
        trace_log("pReader is null!");
        return FM_ERR_NO_READER;
    }
    std::memcpy(reader->appNumber, appNumber, sizeof appNumber);
    // takeItems pops from reader.channel while queueList pushes to this->channel, so both must
    // hold the same value.
    reader->channel = channel;

    std::vector<uint8_t> outcome;
    if (kind == FM_TAG_APDU) {
        result = executeSingle(*reader, apdus, outcome);
        return result != 0 ? result : writeAnswer(FM_TAG_APDU_RESULT, outcome, answer);
    }
    result = queueList(apdus);
    if (result != 0) {
        // Clears the items already pushed, so a half-parsed list cannot run in a later round.
        apdu_queue_clear(channel);
        return result;
    }
    std::vector<FM_APDU_RESULT> results;
    execute_cycle_apdu(*reader, results);
    for (const FM_APDU_RESULT &one : results) {
        std::vector<uint8_t> value{one.id};
        value.insert(value.end(), one.response.begin(), one.response.end());
        // Encoding failures are not checked here. The step loop's size check keeps the A3 value
        // within kTlvLengthMax.
        tlv_encode(FM_TAG_APDU_RESULT, static_cast<int32_t>(value.size()), value.data(), outcome);
    }
    return writeAnswer(FM_TAG_APDU_RESULT_LIST, outcome, answer);
}
