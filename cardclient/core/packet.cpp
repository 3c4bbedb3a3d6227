/*
 * Builds and opens the platform's framed packets. build_packet lays out the packet head and body,
 * seals the body for encryption flag 1, then appends the check, which covers the packet head and
 * body. It writes the frame head last, once the length is known. On the way back,
 * parse_reply_packet first sorts the control byte with classify_reply_control, then open_packet
 * verifies the check against the same key and deciphers the body. The session layer supplies the
 * key, counter and session id through FM_PACKET_OPTIONS.
 */
#include "cardclient/core/packet.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/cipher.h"
#include "cardclient/core/crc16.h"

#include <cstring>
#include <vector>

namespace {

// The MAC reads its key from byte 4 of the 16-byte key, so bytes 0-3 never enter the MAC.
constexpr int32_t kMacKeyOffset = 4;
constexpr uint8_t kHighBit = 0x80;
constexpr uint8_t kClass12 = 0x8C;
constexpr uint8_t kClass15 = 0x8F;
// Passed to des_mac as its starting block on both the build and the verify side, so both compute
// the same MAC.
constexpr uint8_t kZeroBlock[8] = {};

// Gives the length of the trailing check for a check type, or -1 for an unknown type. build_packet
// uses it to reject the type, and open_packet uses it to find where the body ends.
int checkLength(uint8_t check)
{
    switch (check) {
    case FM_CHECK_NONE:
        return 0;
    case FM_CHECK_MAC:
        return kMacLength;
    case FM_CHECK_CRC16:
        return kCrcLength;
    default:
        return -1;
    }
}

// The check over `length` bytes: nothing, the 2-byte CRC (high byte first)
// or the 4-byte MAC under key bytes 4-11. Returns its length, or a negative code.
int computeCheck(uint8_t check, const uint8_t key[16], const uint8_t *data, int32_t length, uint8_t out[4])
{
    if (check == FM_CHECK_CRC16) {
        const uint16_t crc = crc16_ccitt(data, length);
        // A CRC of 0x1234 is written as the bytes 12 34.
        out[0] = static_cast<uint8_t>(crc >> 8);
        out[1] = static_cast<uint8_t>(crc);
        return kCrcLength;
    }
    if (check == FM_CHECK_MAC) {
        const int result = des_mac(key + kMacKeyOffset, kZeroBlock, data, length, out);
        // A non-zero des_mac result is passed up in place of the length.
        return result != 0 ? result : kMacLength;
    }
    return check == FM_CHECK_NONE ? 0 : FM_ERR_PACKET_FORMAT;
}

int verifyCheck(uint8_t check, const uint8_t key[16], const uint8_t *packet, int32_t length)
{
    const int size = checkLength(check);
    if (size < 0)
        return FM_ERR_PACKET_FORMAT;
    // The packet must hold at least its 12-byte head and the check; a MAC-checked packet needs 16
    // bytes.
    if (length < kPacketHeadLength + size)
        return FM_ERR_TLV_LENGTH;
    uint8_t expected[kMacLength];
    // The check is recomputed over everything before the trailing check bytes, packet head
    // included.
    const int computed = computeCheck(check, key, packet, length - size, expected);
    if (computed < 0)
        return computed;
    if (std::memcmp(expected, packet + length - size, static_cast<size_t>(size)) == 0)
        return 0;
    return check == FM_CHECK_MAC ? FM_ERR_MAC : FM_ERR_CRC;
}

} // namespace

FM_PACKET_OPTIONS message_packet_options()
{
    FM_PACKET_OPTIONS options;
    options.encryption = 1;
    options.check = FM_CHECK_MAC;
    options.flags = kMessageFlags;
    return options;
}

// A plain class-128 packet of the session's own.
FM_PACKET_OPTIONS sessionPacketOptions(uint8_t check, int32_t flags)
{
    FM_PACKET_OPTIONS options;
    options.check = check;
    options.packetClass = kPacketClassSession;
    options.flags = flags;
    return options;
}

FM_PACKET_OPTIONS sign_in_packet_options()
{
    return sessionPacketOptions(FM_CHECK_CRC16, kSignInFlags);
}

FM_PACKET_OPTIONS sign_out_packet_options()
{
    return sessionPacketOptions(FM_CHECK_MAC, kSignOutFlags);
}

// The sign-in control byte is 0x80 | 32 | 0 = 0xA0. A message (class 0) gets only its kind, so its
// flags never show in the byte.
uint8_t packet_control_byte(int32_t packetClass, int32_t flags, int32_t kind)
{
    if (packetClass == kPacketClassSession)
        return static_cast<uint8_t>(kHighBit | flags | kind);
    return static_cast<uint8_t>(packetClass | kind);
}

// The two length bytes must be written before the redundancy bytes, which derive from them. For
// length 0x0123: head[2]=01, head[3]=23, head[1]=01^23=22, head[0]=~22=DD.
void frame_head(int32_t length, uint8_t head[4])
{
    head[2] = static_cast<uint8_t>(length >> 8);
    head[3] = static_cast<uint8_t>(length);
    head[1] = static_cast<uint8_t>(head[2] ^ head[3]);
    head[0] = static_cast<uint8_t>(~head[1]);
}

bool is_frame_head(const uint8_t head[4])
{
    return head[0] == static_cast<uint8_t>(~head[1]) && head[1] == (head[2] ^ head[3]);
}

int build_packet(const FM_PACKET_OPTIONS &options, const FM_BYTES &body, FM_BYTES &out)
{
    if (options.encryption > 1 || checkLength(options.check) < 0)
        return FM_ERR_PACKET_FORMAT;
    // Four zero bytes hold the place of the frame head, which can only be filled once the final
    // length is known.
    std::vector<uint8_t> packet(kFrameHeadLength, 0);
    packet.push_back(kPacketMarker);
    packet.push_back(packet_control_byte(options.packetClass, options.flags, options.kind));
    packet.push_back(options.encryption);
    packet.push_back(options.check);
    const uint8_t zero[4] = {};
    // With zero flags the counter goes out as four zero bytes. Messages (flags 1), sign-in (32)
    // and sign-out (64) all carry theirs.
    const uint8_t *counter = options.flags != 0 ? options.counter : zero;
    packet.insert(packet.end(), counter, counter + 4);
    packet.insert(packet.end(), options.sessionId, options.sessionId + 4);
    if (options.encryption == 1) {
        std::vector<uint8_t> sealed;
        const int result = body_encrypt(options.key, body.data(), body.length(), sealed);
        if (result != 0)
            return result;
        packet.insert(packet.end(), sealed.begin(), sealed.end());
    } else {
        packet.insert(packet.end(), body.bytes().begin(), body.bytes().end());
    }
    uint8_t check[kMacLength];
    // The check skips the frame head, matching open_packet, which is handed the packet without it.
    const int checkSize = computeCheck(options.check, options.key, packet.data() + kFrameHeadLength,
                                       static_cast<int32_t>(packet.size()) - kFrameHeadLength, check);
    if (checkSize < 0)
        return checkSize;
    packet.insert(packet.end(), check, check + checkSize);
    const int32_t length = static_cast<int32_t>(packet.size()) - kFrameHeadLength;
    // The frame head announces the length in two bytes, so at most 0xFFFF bytes may follow it.
    if (length > kFrameLengthMax)
        return FM_ERR_TLV_LENGTH;
    frame_head(length, packet.data());
    out.assign(packet.data(), static_cast<int32_t>(packet.size()));
    return 0;
}

// Bits 4-6 select the class. With the high bit set, 0x8C and 0x8F are special-cased to 12 and 15,
// odd bit values map to 16, 48, 80 or the error mark, and even values are rejected. Without the
// high bit, only bits 1 (class 16) pass. For example, 0x93 gives class 16 with code 3, and 0xF5
// gives an error packet with code 5.
int classify_reply_control(uint8_t control, FM_PACKET_INFO *info)
{
    static constexpr int kHighClasses[8] = {0, 16, 0, 48, 0, 80, 0, kReplyClassError};
    int replyClass = 0;
    const int bits = (control >> 4) & 0x07;
    if (control & kHighBit) {
        if (control == kClass12)
            replyClass = 12;
        else if (control == kClass15)
            replyClass = 15;
        else
            replyClass = kHighClasses[bits];
    } else if (bits == 1) {
        replyClass = 16;
    }
    if (replyClass == 0)
        return FM_ERR_PACKET_CONTROL;
    if (info) {
        info->replyClass = replyClass;
        info->highBit = (control & kHighBit) != 0;
        info->code = control & 0x0F;
        info->control = control;
    }
    return 0;
}

int open_packet(const uint8_t key[16], const uint8_t *packet, int32_t length, FM_PACKET_INFO *info, FM_BYTES &body)
{
    if (!packet || length < kPacketHeadLength)
        return FM_ERR_TLV_LENGTH;
    if (packet[0] != kPacketMarker)
        return FM_ERR_PACKET_MARKER;
    const uint8_t encryption = packet[2];
    const uint8_t check = packet[3];
    const int verified = verifyCheck(check, key, packet, length);
    if (verified != 0)
        return verified;
    if (info) {
        info->control = packet[1];
        info->encryption = encryption;
        info->check = check;
        std::memcpy(info->counter, packet + 4, 4);
        std::memcpy(info->sessionId, packet + 8, 4);
    }
    // The body is whatever lies between the 12-byte head and the check. verifyCheck has already
    // ensured this is not negative.
    const int32_t bodyLength = length - kPacketHeadLength - checkLength(check);
    const uint8_t *start = packet + kPacketHeadLength;
    // An empty body returns before the encryption flag is judged.
    if (bodyLength == 0) {
        body.clear();
        return 0;
    }
    if (encryption > 1)
        return FM_ERR_PACKET_FORMAT;
    if (encryption == 0) {
        body.assign(start, bodyLength);
        return 0;
    }
    std::vector<uint8_t> plain;
    const int opened = body_decrypt(key, start, bodyLength, plain);
    if (opened != 0)
        return opened;
    if (plain.empty())
        body.clear();
    else
        body.assign(plain.data(), static_cast<int32_t>(plain.size()));
    return 0;
}

int parse_reply_packet(const uint8_t key[16], const uint8_t *packet, int32_t length, FM_PACKET_INFO *info, FM_BYTES &body)
{
    if (!packet || length < kPacketHeadLength)
        return FM_ERR_TLV_LENGTH;
    if (packet[0] != kPacketMarker)
        return FM_ERR_PACKET_MARKER;
    // The control byte is judged before any check is computed. info is written only when the whole
    // reply opens, so on failure the caller's info stays as it was.
    FM_PACKET_INFO classified;
    const int result = classify_reply_control(packet[1], &classified);
    if (result != 0)
        return result;
    const int opened = open_packet(key, packet, length, &classified, body);
    if (opened == 0 && info)
        *info = classified;
    return opened;
}
