#pragma once

#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/FM_READER.h"

#include <cstdint>
#include <span>
#include <vector>

// One APDU's outcome in a script answer: the APDU id and the card's
// response, or the id and 01 when the transmission failed.
struct FM_APDU_RESULT
{
    uint8_t id = 0;
    std::vector<uint8_t> response;
};

// Steps of one list run: every jump costs one, so a table that loops
// backwards forever still ends.
constexpr int kCycleStepLimit = 1024;

// Runs one card script from the platform (after its 90 01 status): exactly
// the items A6 (script id), A7 (sequence) and either A0 (one APDU: id,
// command, expected status word) or A1 (a list of A0 and A4 cycle items),
// and writes the answer 90 01, A6, A7 and A2 (one result) or A3 (the results
// of a list run).
class CScriptHandle
{
public:
    virtual ~CScriptHandle() = default;

    // 0 with the answer written, or FM_ERR_BAD_RESPONSE (malformed script),
    // a search code, FM_ERR_NO_READER, FM_ERR_CHANNEL_RANGE or
    // FM_ERR_TLV_LENGTH (an answer too long for its item).
    int ExecuteScript(FM_READER *reader, const FM_BYTES &script, FM_BYTES &answer);

    uint8_t scriptId[8] = {};
    int32_t scriptIdLength = 0;
    uint8_t scriptSeq[2] = {};
    int32_t scriptSeqLength = 0;
    uint8_t apduId = 0;
    uint8_t appNumber[kAppNumberLength] = {};
    int channel = 0;
    uint8_t flag = 0;

private:
    int executeSingle(FM_READER &reader, std::span<const uint8_t> apdu, std::vector<uint8_t> &result);
    int queueList(std::span<const uint8_t> list);
    int writeAnswer(uint8_t resultTag, const std::vector<uint8_t> &result, FM_BYTES &answer) const;
};

// Runs the list queued on the reader's channel: items must be numbered 1, 2,
// ... in order; each is sent and its result kept; a failed transmission, a
// response shorter than a status word, a plain item's unexpected status word
// or a status word missing from a cycle item's table stops the run; a table
// entry's next id 255 ends it, 0 goes on with the next item, another id
// jumps (a jump past the last item stops). At most kCycleStepLimit steps.
void execute_cycle_apdu(FM_READER &reader, std::vector<FM_APDU_RESULT> &results);
