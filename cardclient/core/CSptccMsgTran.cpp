/*
 * Drives one request/reply dialogue with the platform. transact sends the request, and
 * sptcc_msg_handle2 reads the reply's status. When the status is 90 01, runScript runs the script
 * against the card through a fresh CScriptHandle, and the script's answer becomes the next
 * request. The loop repeats until a final status, a transport error or a handling error. Every
 * round's reply content overwrites replyContent, so the caller sees only the last round's.
 */
#include "cardclient/core/CSptccMsgTran.h"

#include "cardclient/core/CScriptHandle.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/apdu_queue.h"
#include "cardclient/core/debug_log.h"

#include <cstring>

namespace {

constexpr int32_t kStatusLength = 2;

int mappedStatus(uint16_t status)
{
    switch (status) {
    case 0x1031:
        return FM_ERR_STATUS_1031;
    case 0x1040:
        return FM_ERR_STATUS_1040;
    case 0x1044:
        return FM_ERR_STATUS_1044;
    case 0x1045:
        return FM_ERR_STATUS_1045;
    case 0x1106:
        return FM_ERR_STATUS_1106;
    default:
        trace_log("sptcc_msg_handle2:status=0x%02x%02x", status >> 8, status & 0xFF);
        // Unlisted statuses return their own value, so 0x1234 yields 4660. Only 0x9000 can mean
        // success.
        return status;
    }
}

int runScript(CSptccMsgTran &transaction, FM_READER *reader, const FM_BYTES &script, FM_BYTES &nextRequest)
{
    // A new handle per round copies the transaction's app number, channel and flag, so no script
    // state carries over.
    CScriptHandle handle;
    std::memcpy(handle.appNumber, transaction.appNumber, sizeof handle.appNumber);
    handle.channel = transaction.channel;
    handle.flag = transaction.flag;
    // Clearing first keeps items left on the channel by an earlier round out of this script's
    // list.
    const int cleared = apdu_queue_clear(transaction.channel);
    if (cleared != 0)
        return cleared;
    return handle.ExecuteScript(reader, script, nextRequest);
}

} // namespace

int sptcc_msg_handle2(CSptccMsgTran &transaction, FM_READER *reader, const FM_BYTES &reply, bool *more,
                      FM_BYTES &nextRequest, FM_BYTES &replyContent)
{
    *more = false;
    // Every round replaces the content, so nothing of an earlier round (a
    // script above all) is found in a later one.
    replyContent.clear();
    if (reply.length() < kStatusLength)
        return FM_ERR_BAD_RESPONSE;
    replyContent.assign(reply.data() + kStatusLength, reply.length() - kStatusLength);
    const uint16_t status = static_cast<uint16_t>(reply.data()[0] << 8 | reply.data()[1]);
    // The content after 90 00 stays in replyContent for the caller.
    if (status == kStatusDone)
        return 0;
    if (status != kStatusScript)
        return mappedStatus(status);
    if (reply.length() == kStatusLength)
        return FM_ERR_BAD_RESPONSE;
    *more = true;
    // The script is the reply content, the bytes after the 90 01 status.
    return runScript(transaction, reader, replyContent, nextRequest);
}

int CSptccMsgTran::Transact(FM_TRANSPORT &transport, const FM_BYTES &request, FM_BYTES &replyContent, int timeoutMs)
{
    return transact(transport, nullptr, request, replyContent, timeoutMs);
}

int CSptccMsgTran::Transact(FM_TRANSPORT &transport, FM_READER &reader, const FM_BYTES &request,
                            FM_BYTES &replyContent, int timeoutMs)
{
    return transact(transport, &reader, request, replyContent, timeoutMs);
}

int CSptccMsgTran::transact(FM_TRANSPORT &transport, FM_READER *reader, const FM_BYTES &request,
                            FM_BYTES &replyContent, int timeoutMs)
{
    FM_BYTES message = request;
    for (;;) {
        FM_PACKET_INFO info;
        FM_BYTES reply;
        const int exchanged = transport_exchange(transport, message_packet_options(), message, &info, reply, timeoutMs);
        if (exchanged != 0)
            return exchanged;
        // A transport-level error packet is reported through fm_err_server_packet before the body
        // is examined.
        if (info.isError())
            return fm_err_server_packet(info.code);
        bool more = false;
        FM_BYTES next;
        const int handled = sptcc_msg_handle2(*this, reader, reply, &more, next, replyContent);
        if (handled != 0 || !more)
            return handled;
        // The script's answer becomes the next message, which repeats the exchange with the
        // platform.
        message = next;
    }
}
