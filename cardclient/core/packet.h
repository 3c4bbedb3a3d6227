#pragma once

#include "cardclient/core/FM_BYTES.h"

#include <cstdint>

// Packets on the platform's TCP stream. Each starts with a 4-byte frame
// head (the complement of byte 1; x = high XOR low byte of L; L, the number
// of bytes after the head, big-endian), then the 12-byte packet head:
// 0x11, control byte, encryption flag, check type, counter (4 bytes,
// big-endian), session id (4 bytes); then the body and its check.

enum FM_CHECK_TYPE : uint8_t {
    FM_CHECK_NONE = 0,
    FM_CHECK_MAC = 1,
    FM_CHECK_CRC16 = 2,
};

constexpr uint8_t kPacketMarker = 0x11;
constexpr int32_t kFrameHeadLength = 4;
constexpr int32_t kPacketHeadLength = 12;
constexpr int32_t kFrameLengthMax = 0xFFFF;
constexpr int32_t kCrcLength = 2;
constexpr int32_t kPacketClassSession = 128;
constexpr int32_t kSignInFlags = 32;
constexpr int32_t kSignOutFlags = 64;
// Message packets carry their counter: any non-zero flags do that, and the
// control byte of class 0 does not show them.
constexpr int32_t kMessageFlags = 1;
// The reply class of an error packet, whose code is bits 0-3 of its control byte.
constexpr int kReplyClassError = 0x70;

// What the caller chooses for one packet; the send step adds the key, the
// counter and the session id from the transport.
struct FM_PACKET_OPTIONS
{
    uint8_t encryption = 0;
    uint8_t check = FM_CHECK_NONE;
    int32_t packetClass = 0;
    int32_t flags = 0;
    int32_t kind = 0;
    uint8_t key[16] = {};
    uint8_t counter[4] = {};
    uint8_t sessionId[4] = {};
};

// What parsing returns beside the body.
struct FM_PACKET_INFO
{
    uint8_t code = 0;
    uint8_t control = 0;
    uint8_t encryption = 0;
    uint8_t check = 0;
    uint8_t counter[4] = {};
    uint8_t sessionId[4] = {};
    bool highBit = false;
    int replyClass = 0;

    bool isError() const { return replyClass == kReplyClassError; }
};

// Messages: enciphered with the session key, MAC-checked, class 0.
FM_PACKET_OPTIONS message_packet_options();
// Sign-in: plain, CRC-checked, class 128 with flags 32 (control 0xA0).
FM_PACKET_OPTIONS sign_in_packet_options();
// Sign-out: plain, MAC-checked, class 128 with flags 64 (control 0xC0).
FM_PACKET_OPTIONS sign_out_packet_options();

// For class 128: 0x80 | flags | kind; for any other class: class | kind.
uint8_t packet_control_byte(int32_t packetClass, int32_t flags, int32_t kind);
void frame_head(int32_t length, uint8_t head[4]);
bool is_frame_head(const uint8_t head[4]);

// Builds frame head, packet head, body (enciphered for flag 1) and check.
// The counter is written only when the flags are non-zero. Returns 0,
// FM_ERR_PACKET_FORMAT (unknown flag or check type) or FM_ERR_TLV_LENGTH
// (a packet longer than a frame can announce).
int build_packet(const FM_PACKET_OPTIONS &options, const FM_BYTES &body, FM_BYTES &out);

// Sorts a reply's control byte into its class (16, 48, 80, 12, 15 or the
// error mark). Returns 0 or FM_ERR_PACKET_CONTROL.
int classify_reply_control(uint8_t control, FM_PACKET_INFO *info);
// Checks and opens a packet (without frame head) under a 16-byte key whose
// bytes 4-11 are the MAC key, without judging its control byte. Returns 0 or
// FM_ERR_TLV_LENGTH, FM_ERR_PACKET_MARKER, FM_ERR_CRC, FM_ERR_MAC,
// FM_ERR_PACKET_FORMAT or a decipher code.
int open_packet(const uint8_t key[16], const uint8_t *packet, int32_t length, FM_PACKET_INFO *info, FM_BYTES &body);
// A reply: its control byte classified, then opened.
int parse_reply_packet(const uint8_t key[16], const uint8_t *packet, int32_t length, FM_PACKET_INFO *info, FM_BYTES &body);
