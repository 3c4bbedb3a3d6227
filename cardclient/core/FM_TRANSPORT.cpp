/*
 * Moves framed packets between the card client and the platform over one FM_TRANSPORT.
 * transport_send_msg stamps each outgoing packet with the transport's key, counter and session id
 * and advances the counter after a whole send. transport_recv_msg scans the byte stream for a
 * frame head, reads the frame and accepts a reply only when its counter equals the last counter
 * sent. transport_exchange pairs the two under the transport's mutex and counts every whole send
 * in a process-wide atomic.
 */
#include "cardclient/core/FM_TRANSPORT.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/debug_log.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Atomic and shared by every transport, so concurrent exchanges on different transports count
// without a lock.
std::atomic<uint64_t> &sentCount()
{
    static std::atomic<uint64_t> count{0};
    return count;
}

bool isSignIn(const FM_PACKET_OPTIONS &options)
{
    return options.packetClass == kPacketClassSession && options.flags == kSignInFlags;
}

// Session-class packets with flags 0 or the sign-in flags leave the counter alone; every other
// packet advances it.
bool advancesCounter(const FM_PACKET_OPTIONS &options)
{
    return !(options.packetClass == kPacketClassSession && (options.flags == 0 || options.flags == kSignInFlags));
}

// Reads exactly `count` bytes or fails with FM_ERR_SOCKET_IO.
int readExactly(FM_TRANSPORT &transport, uint8_t *out, int32_t count, int timeoutMs, const char *trace)
{
    // Any shorter or negative result is logged with the caller's label and becomes
    // FM_ERR_SOCKET_IO.
    const int received = transport.recv(transport.socket, out, count, timeoutMs);
    if (received == count)
        return 0;
    trace_log("%s", trace);
    trace_log("recv_length_bytes:n=%d", received);
    return FM_ERR_SOCKET_IO;
}

} // namespace

// Big-endian increment with carry: 00 00 00 FF becomes 00 00 01 00, and FF FF FF FF wraps to 00 00
// 00 00.
void counter_advance(uint8_t counter[4])
{
    for (int i = 3; i >= 0; --i) {
        if (++counter[i] != 0)
            break;
    }
}

int transport_send_msg(FM_TRANSPORT &transport, FM_PACKET_OPTIONS &options, const FM_BYTES &body)
{
    if (!transport.send)
        return FM_ERR_NO_SEND_CALLBACK;
    if (transport.socket < 0)
        return FM_ERR_NO_SOCKET;
    // The key is read from the transport at send time, so during sign-in it is the temporary key
    // exchange_sign_in put there.
    std::memcpy(options.key, transport.key, sizeof options.key);
    // A sign-in also zeroes lastCounter, so its reply must carry counter 0 to pass
    // transport_recv_msg.
    if (isSignIn(options)) {
        std::memset(options.counter, 0, 4);
        std::memset(options.sessionId, 0, 4);
        std::memset(transport.lastCounter, 0, 4);
    } else {
        std::memcpy(options.counter, transport.counter, 4);
        std::memcpy(options.sessionId, transport.sessionId, 4);
    }
    FM_BYTES packet;
    const int built = build_packet(options, body, packet);
    if (built != 0)
        return built;
    debug_dump("Sending protocol data:", packet.data(), packet.length());
    // An empty build result is refused after the dump and before any send.
    if (packet.length() == 0)
        return FM_ERR_EMPTY_PACKET;
    const int sent = transport.send(transport.socket, packet.data(), packet.length());
    if (sent != packet.length()) {
        trace_log("send data failed");
        return FM_ERR_SOCKET_IO;
    }
    // Counters move only after the whole packet went out: with counter 00 00 00 05 sent,
    // lastCounter becomes 5, which the reply must echo, and counter becomes 6.
    if (advancesCounter(options)) {
        std::memcpy(transport.lastCounter, transport.counter, 4);
        counter_advance(transport.counter);
    }
    return 0;
}

int recv_length_bytes(FM_TRANSPORT &transport, int32_t *length, uint8_t head[4], int timeoutMs)
{
    if (timeoutMs < 1)
        timeoutMs = kDefaultReceiveTimeoutMs;
    uint8_t window[4];
    int32_t have = 0;
    int64_t dropped = 0;
    // Drops the window's first byte and counts it; false once more than kResyncLimit bytes were
    // dropped in this search.
    const auto dropFirst = [&] {
        std::memmove(window, window + 1, static_cast<size_t>(--have));
        return ++dropped <= kResyncLimit;
    };
    for (;;) {
        // Two bytes where the first is the complement of the second start a head.
        while (have < 2) {
            const int read = readExactly(transport, window + have, 1, timeoutMs, have == 0 ? "recv error1!" : "recv error2!");
            if (read != 0)
                return read;
            ++have;
            // A mismatched pair drops only its first byte, so the second can start the next pair;
            // e.g. 0x5A followed by 0xA5 passes.
            if (have == 2 && window[0] != static_cast<uint8_t>(~window[1]) && !dropFirst()) {
                trace_log("frame head not found");
                return FM_ERR_SOCKET_IO;
            }
        }
        if (have < 4) {
            const int read = readExactly(transport, window + have, 4 - have, timeoutMs, have == 2 ? "recv error4!" : "recv error3!");
            if (read != 0)
                return read;
            have = 4;
        }
        // is_frame_head judges all four bytes; bytes 2 and 3 then give the body length big-endian,
        // e.g. 01 2C is 300.
        if (is_frame_head(window)) {
            std::memcpy(head, window, 4);
            *length = window[2] << 8 | window[3];
            return 0;
        }
        // A window that passed the pair test but is no head loses its first byte, then more until
        // the first two complement again or fewer than two remain, and the loop refills it.
        if (!dropFirst()) {
            trace_log("frame head not found");
            return FM_ERR_SOCKET_IO;
        }
        while (have >= 2 && window[0] != static_cast<uint8_t>(~window[1])) {
            if (!dropFirst()) {
                trace_log("frame head not found");
                return FM_ERR_SOCKET_IO;
            }
        }
    }
}

int recvPacket(FM_TRANSPORT &transport, FM_BYTES &packet, int timeoutMs)
{
    int32_t length = 0;
    uint8_t head[4];
    const int found = recv_length_bytes(transport, &length, head, timeoutMs);
    if (found != 0)
        return found;
    // A zero length is refused rather than returning a frame with no body.
    if (length == 0)
        return FM_ERR_EMPTY_FRAME;
    std::vector<uint8_t> frame(static_cast<size_t>(length) + kFrameHeadLength);
    std::memcpy(frame.data(), head, kFrameHeadLength);
    // Like the head search, time-outs below 1 mean kDefaultReceiveTimeoutMs.
    const int received = transport.recv(transport.socket, frame.data() + kFrameHeadLength, length,
                                        timeoutMs < 1 ? kDefaultReceiveTimeoutMs : timeoutMs);
    if (received != length) {
        trace_log("recvPacket:n=%d,len=%d", received, length);
        trace_log("recv error5!");
        return FM_ERR_SOCKET_IO;
    }
    packet.assign(frame.data(), static_cast<int32_t>(frame.size()));
    return 0;
}

int transport_recv_msg(FM_TRANSPORT &transport, FM_PACKET_INFO *info, FM_BYTES &body, int timeoutMs)
{
    // A missing receive function is reported with the same code as a missing send function.
    if (!transport.recv)
        return FM_ERR_NO_SEND_CALLBACK;
    if (transport.socket < 0)
        return FM_ERR_NO_SOCKET;
    FM_BYTES frame;
    const int received = recvPacket(transport, frame, timeoutMs);
    if (received != 0)
        return received;
    FM_PACKET_INFO parsed;
    // The head is skipped and the rest parsed under transport.key, the key the request was sent
    // with.
    const int result = parse_reply_packet(transport.key, frame.data() + kFrameHeadLength,
                                          frame.length() - kFrameHeadLength, &parsed, body);
    if (result != 0)
        return result;
    // The counter check ties the reply to the request just sent; *info is filled only for an
    // accepted reply.
    if (std::memcmp(parsed.counter, transport.lastCounter, 4) != 0)
        return FM_ERR_SESSION_MISMATCH;
    if (info)
        *info = parsed;
    return 0;
}

uint64_t transport_sent_count()
{
    return sentCount().load();
}

int transport_exchange(FM_TRANSPORT &transport, FM_PACKET_OPTIONS options, const FM_BYTES &body, FM_PACKET_INFO *info,
                       FM_BYTES &reply, int timeoutMs)
{
    debug_dump_msg("Sending msg:", body.data(), body.length());
    // The lock covers send and receive together, so two threads never interleave their requests
    // and replies on the link.
    std::lock_guard<std::mutex> locker(transport.mutex);
    int result = transport_send_msg(transport, options, body);
    if (result == 0) {
        // Counted after a whole send and before the receive, so a failed reply still shows the
        // request went out.
        sentCount().fetch_add(1);
        result = transport_recv_msg(transport, info, reply, timeoutMs);
    }
    if (result == 0)
        debug_dump_msg("Received msg response:", reply.data(), reply.length());
    return result;
}
