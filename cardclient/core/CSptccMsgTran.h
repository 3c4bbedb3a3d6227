#pragma once

#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/FM_TRANSPORT.h"

#include <cstdint>

// Reply statuses (the first two bytes of a reply).
constexpr uint16_t kStatusDone = 0x9000;
constexpr uint16_t kStatusScript = 0x9001;

// One request to the platform, run to its final reply: while the platform
// answers 90 01 with a card script, the script runs against the card and its
// answer goes back as the next request. Made for one exchange.
class CSptccMsgTran
{
public:
    virtual ~CSptccMsgTran() = default;

    // Without a reader: a card script in a reply fails with FM_ERR_NO_READER.
    int Transact(FM_TRANSPORT &transport, const FM_BYTES &request, FM_BYTES &replyContent, int timeoutMs);
    int Transact(FM_TRANSPORT &transport, FM_READER &reader, const FM_BYTES &request, FM_BYTES &replyContent,
                 int timeoutMs);

    // Handed to each script: the card app number, the APDU channel, a flag.
    uint8_t appNumber[kAppNumberLength] = {};
    int channel = 0;
    uint8_t flag = 0;

private:
    int transact(FM_TRANSPORT &transport, FM_READER *reader, const FM_BYTES &request, FM_BYTES &replyContent,
                 int timeoutMs);
};

// Handles one reply body. The reply content (the bytes after the status) is
// replaced on every call, by an empty one when there are none. 90 00: done,
// 0. 90 01: runs the script into `nextRequest` and asks for more (a bare
// 90 01 is FM_ERR_BAD_RESPONSE). 10 31, 10 40, 10 44, 10 45, 11 06: their
// FM_ERR_STATUS_ codes. Any other status: its 16-bit value. A reply shorter
// than a status: FM_ERR_BAD_RESPONSE.
int sptcc_msg_handle2(CSptccMsgTran &transaction, FM_READER *reader, const FM_BYTES &reply, bool *more,
                      FM_BYTES &nextRequest, FM_BYTES &replyContent);
