#pragma once

#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/packet.h"

#include <cstdint>
#include <functional>
#include <mutex>

// Sends all bytes; returns the count sent (fewer when the peer closed) or a
// negative value.
using FM_SEND_FUNCTION = std::function<int(int socket, const uint8_t *bytes, int32_t length)>;
// Receives exactly `length` bytes unless the time-out (ms) passes or the
// link ends; returns the count received or a negative value.
using FM_RECV_FUNCTION = std::function<int(int socket, uint8_t *buffer, int32_t length, int timeoutMs)>;

constexpr int kDefaultReceiveTimeoutMs = 5000;
// How many bytes the search for a frame head drops before it gives up: the
// largest frame a peer could have sent.
constexpr int64_t kResyncLimit = kFrameHeadLength + kFrameLengthMax;

// The one link to the platform: keys, counters, the session id, the socket
// with its send and receive functions (replaceable: a test installs a memory
// stream), and the lock that keeps one request and its reply together.
struct FM_TRANSPORT
{
    uint8_t key[16] = {};
    uint8_t counter[4] = {};
    uint8_t lastCounter[4] = {};
    uint8_t sessionId[4] = {};
    FM_SEND_FUNCTION send;
    FM_RECV_FUNCTION recv;
    int socket = -1;
    std::mutex mutex;
};

// Builds and sends one packet. A sign-in carries counter and session id 0;
// every other packet takes the transport's, and all but class-128 packets
// with flags 0 or 32 advance the counter after a whole send. Returns 0 or
// FM_ERR_NO_SEND_CALLBACK, FM_ERR_NO_SOCKET, FM_ERR_EMPTY_PACKET,
// FM_ERR_SOCKET_IO (short send) or a build code.
int transport_send_msg(FM_TRANSPORT &transport, FM_PACKET_OPTIONS &options, const FM_BYTES &body);
// Reads one frame and parses the reply; its counter must be the last one
// sent (FM_ERR_SESSION_MISMATCH).
int transport_recv_msg(FM_TRANSPORT &transport, FM_PACKET_INFO *info, FM_BYTES &body, int timeoutMs);
// One request and its reply under the transport's lock (every exchange waits
// for it). Returns the first failure or 0.
int transport_exchange(FM_TRANSPORT &transport, FM_PACKET_OPTIONS options, const FM_BYTES &body, FM_PACKET_INFO *info,
                       FM_BYTES &reply, int timeoutMs);

// Finds the next frame head in the stream, dropping the bytes before it (at
// most kResyncLimit). Time-outs below 1 mean 5,000 ms. Returns 0 or
// FM_ERR_SOCKET_IO.
int recv_length_bytes(FM_TRANSPORT &transport, int32_t *length, uint8_t head[4], int timeoutMs);
// One whole frame, head included. Returns 0, FM_ERR_EMPTY_FRAME or FM_ERR_SOCKET_IO.
int recvPacket(FM_TRANSPORT &transport, FM_BYTES &packet, int timeoutMs);

// How many requests have gone out whole on any transport since the process
// began: a caller that compares it before and after a call knows whether its
// request reached the link.
uint64_t transport_sent_count();

// The counter as a big-endian number, plus one.
void counter_advance(uint8_t counter[4]);
