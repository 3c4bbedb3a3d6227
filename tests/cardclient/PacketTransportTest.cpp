/*
 * Checks the packet layer of the client transport. It covers frame heads, the building of sign-in,
 * message and sign-out packets with a CRC or MAC and optional body encryption, and the
 * classification of reply control bytes. It also covers reply parsing and its faults, counter
 * bookkeeping in transport_exchange, stream resynchronisation in recvPacket, and the TCP helpers
 * on a real loopback socket. Most tests run over MemoryLink, whose responder builds each reply
 * from the packet just sent so that the reply can echo the request's counter.
 */
#include "tests/cardclient/CardTestBytes.h"
#include "tests/cardclient/MemoryLink.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_TRANSPORT.h"
#include "cardclient/core/cipher.h"
#include "cardclient/core/packet.h"
#include "cardclient/core/socket_io.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const std::vector<uint8_t> kKey = hex("00112233 44556677 8899AABB CCDDEEFF");

// Returns the built packet, frame head included; a build failure fails the test through EXPECT_EQ.
std::vector<uint8_t> build(const FM_PACKET_OPTIONS &options, const std::vector<uint8_t> &body)
{
    FM_BYTES out;
    EXPECT_EQ(build_packet(options, FM_BYTES(body), out), 0);
    return toVector(out.bytes());
}

// A reply from the platform's side: class 16, the counter of the request
// (bytes 4-7 of the packet after its frame head).
FM_PACKET_OPTIONS replyOptions(const FM_TRANSPORT &transport, uint8_t encryption = 1, uint8_t check = FM_CHECK_MAC);

// The request's counter sits at offset 8 of the sent bytes: 4 of frame head, then packet bytes 4
// to 7.
FM_PACKET_OPTIONS replyOptions(const FM_TRANSPORT &transport, const std::vector<uint8_t> &request, uint8_t encryption = 1,
                               uint8_t check = FM_CHECK_MAC)
{
    FM_PACKET_OPTIONS options = replyOptions(transport, encryption, check);
    std::memcpy(options.counter, request.data() + 8, 4);
    return options;
}

// Takes key, last counter and session id from the transport, as a reply to its latest exchange
// would carry them.
FM_PACKET_OPTIONS replyOptions(const FM_TRANSPORT &transport, uint8_t encryption, uint8_t check)
{
    FM_PACKET_OPTIONS options;
    options.encryption = encryption;
    options.check = check;
    options.packetClass = 16;
    options.flags = kMessageFlags;
    std::memcpy(options.key, transport.key, 16);
    std::memcpy(options.counter, transport.lastCounter, 4);
    std::memcpy(options.sessionId, transport.sessionId, 4);
    return options;
}

struct PacketTransportLink : testing::Test
{
    void SetUp() override
    {
        std::memcpy(transport.key, kKey.data(), 16);
        // Starting at 00 00 01 FF lets the exchange test see the carry into 00 00 02 00.
        std::memcpy(transport.counter, hex("00 00 01 FF").data(), 4);
        std::memcpy(transport.sessionId, hex("CA FE 00 01").data(), 4);
        link.attach(transport);
    }

    FM_TRANSPORT transport;
    MemoryLink link;
};

TEST(PacketTransport, FrameHeadOfTwentyBytes)
{
    uint8_t head[4];
    frame_head(20, head);
    // The last two head bytes carry the length big-endian (00 14 for 20, 12 34 for 0x1234). The
    // first two differ with the length.
    EXPECT_EQ(toVector(head), hex("EB 14 00 14"));
    EXPECT_TRUE(is_frame_head(head));
    frame_head(0x1234, head);
    EXPECT_EQ(toVector(head), hex("D9 26 12 34"));
}

TEST(PacketTransport, SignInPacketIsPlainWithCrcAndNoCounter)
{
    const FM_PACKET_OPTIONS options = sign_in_packet_options();
    // Length 0x11 = 17 after the head: a 12-byte packet head, 3 plain body bytes and a 2-byte CRC,
    // with zero counter and session id.
    EXPECT_EQ(build(options, hex("01 02 03")), hex("EE 11 00 11  11 A0 00 02 00000000 00000000  01 02 03  4D 1C"));
}

TEST(PacketTransport, MessageAndSignOutPacketsCarryCounterAndMac)
{
    const auto body = hex("10 22 02 01 75");
    FM_PACKET_OPTIONS message = message_packet_options();
    std::memcpy(message.key, kKey.data(), 16);
    std::memcpy(message.counter, hex("00 00 00 2A").data(), 4);
    std::memcpy(message.sessionId, hex("CA FE 00 01").data(), 4);
    const auto packet = build(message, body);
    std::vector<uint8_t> sealed;
    ASSERT_EQ(body_encrypt(kKey.data(), body.data(), 5, sealed), 0);
    const auto head = hex("11 00 01 01 00 00 00 2A CA FE 00 01");
    uint8_t mac[4];
    const auto covered = concat({head, sealed});
    // The MAC covers 20 bytes, the 12-byte head plus an 8-byte sealed body. It uses the key from
    // offset 4 with a zero start value, so the frame length is 20 + 4 = 0x18.
    ASSERT_EQ(des_mac(kKey.data() + 4, hex("0000000000000000").data(), covered.data(), 20, mac), 0);
    EXPECT_EQ(packet, concat({hex("E7 18 00 18"), covered, toVector(mac)}));

    FM_PACKET_OPTIONS signOut = sign_out_packet_options();
    std::memcpy(signOut.counter, hex("00 00 00 2B").data(), 4);
    const auto out = build(signOut, hex("20 26 12 10 23 05 07"));
    // A sign-out carries its counter but a zero session id and a plain 7-byte body, so 4 + 12 + 7
    // + 4 bytes.
    EXPECT_EQ(toVector(std::span(out).subspan(4, 12)), hex("11 C0 00 01 00 00 00 2B 00 00 00 00"));
    EXPECT_EQ(out.size(), 4u + 12 + 7 + 4);
}

TEST(PacketTransport, UnknownEncryptionOrCheckIsRefused)
{
    FM_PACKET_OPTIONS options = message_packet_options();
    options.encryption = 2;
    FM_BYTES out;
    // Encryption 2 and check type 3 are both refused as FM_ERR_PACKET_FORMAT.
    EXPECT_EQ(build_packet(options, FM_BYTES(hex("01")), out), FM_ERR_PACKET_FORMAT);
    options = message_packet_options();
    options.check = 3;
    EXPECT_EQ(build_packet(options, FM_BYTES(hex("01")), out), FM_ERR_PACKET_FORMAT);
}

TEST(PacketTransport, ReplyControlBytes)
{
    const struct
    {
        uint8_t control;
        int result;
        int replyClass;
        uint8_t code;
    } cases[] = {
        {0x10, 0, 16, 0},        {0x90, 0, 16, 0},         {0xB3, 0, 48, 3},     {0xD0, 0, 80, 0},
        {0xF5, 0, kReplyClassError, 5}, {0x8C, 0, 12, 12}, {0x8F, 0, 15, 15},
        {0x20, FM_ERR_PACKET_CONTROL, 0, 0}, {0x00, FM_ERR_PACKET_CONTROL, 0, 0}, {0x80, FM_ERR_PACKET_CONTROL, 0, 0},
        {0xA0, FM_ERR_PACKET_CONTROL, 0, 0}, {0x8D, FM_ERR_PACKET_CONTROL, 0, 0},
    };
    for (const auto &c : cases) {
        FM_PACKET_INFO info;
        // The table is the rule: 0xB3 gives class 48 with code 3, and 0x8C and 0x8F give classes
        // 12 and 15, while 0x8D, 0x20, 0x00, 0x80 and 0xA0 are refused.
        EXPECT_EQ(classify_reply_control(c.control, &info), c.result) << int(c.control);
        if (c.result == 0) {
            EXPECT_EQ(info.replyClass, c.replyClass) << int(c.control);
            EXPECT_EQ(info.code, c.code) << int(c.control);
        }
    }
}

TEST_F(PacketTransportLink, ReplyFaults)
{
    const auto good = [&](uint8_t check) {
        const auto packet = build(replyOptions(transport, 0, check), hex("90 00"));
        // The frame head is dropped because parse_reply_packet takes the packet after it.
        return std::vector<uint8_t>(packet.begin() + 4, packet.end());
    };
    auto badMarker = good(FM_CHECK_CRC16);
    badMarker[0] = 0x12;
    auto badCrc = good(FM_CHECK_CRC16);
    badCrc.back() ^= 1;
    auto badMac = good(FM_CHECK_MAC);
    // Byte 12 is the first body byte, which the MAC covers.
    badMac[12] ^= 1;
    auto badCheckType = good(FM_CHECK_NONE);
    badCheckType[3] = 3;
    auto badFlag = good(FM_CHECK_NONE);
    badFlag[2] = 2;
    auto cutCipher = build(replyOptions(transport, 1, FM_CHECK_NONE), hex("90 00"));
    // Removing one byte leaves the encrypted body short of whole blocks.
    cutCipher.pop_back();
    const struct
    {
        const char *name;
        std::vector<uint8_t> packet;
        int result;
    } cases[] = {
        {"shorter than a head", hex("11 10 00 00 00 00 00 00 00 00 00"), FM_ERR_TLV_LENGTH},
        {"marker", badMarker, FM_ERR_PACKET_MARKER},
        {"control", hex("11 20 00 00 00 00 00 00 00 00 00 00"), FM_ERR_PACKET_CONTROL},
        {"crc", badCrc, FM_ERR_CRC},
        {"mac", badMac, FM_ERR_MAC},
        {"crc packet without room for its crc", hex("11 10 00 02 00 00 00 00 00 00 00 00 00"), FM_ERR_TLV_LENGTH},
        {"mac packet without room for its mac", hex("11 10 00 01 00 00 00 00 00 00 00 00 00 00 00"), FM_ERR_TLV_LENGTH},
        {"check type", badCheckType, FM_ERR_PACKET_FORMAT},
        {"encryption flag", badFlag, FM_ERR_PACKET_FORMAT},
        {"cipher not whole blocks", {cutCipher.begin() + 4, cutCipher.end()}, FM_ERR_BLOCK_LENGTH},
    };
    for (const auto &c : cases) {
        FM_BYTES body(hex("EE"));
        // The body is preset to EE, and info may be null.
        EXPECT_EQ(parse_reply_packet(transport.key, c.packet.data(), static_cast<int32_t>(c.packet.size()), nullptr, body),
                  c.result)
            << c.name;
    }
}

TEST_F(PacketTransportLink, CrcPacketOfFourteenBytesHasAnEmptyBody)
{
    const auto packet = build(replyOptions(transport, 0, FM_CHECK_CRC16), {});
    // A CRC reply with an empty body is 14 bytes: the 12-byte head plus the 2-byte CRC.
    ASSERT_EQ(packet.size(), 4u + 14);
    FM_BYTES body(hex("EE"));
    FM_PACKET_INFO info;
    EXPECT_EQ(parse_reply_packet(transport.key, packet.data() + 4, 14, &info, body), 0);
    EXPECT_EQ(body.length(), 0);
    EXPECT_EQ(info.replyClass, 16);
}

TEST_F(PacketTransportLink, MessageExchangeAdvancesTheCounterAndChecksTheEcho)
{
    link.responder = [&](const std::vector<uint8_t> &sent, MemoryLink &l) {
        l.queue(build(replyOptions(transport, sent), hex("90 00 01 01 05")));
    };
    FM_PACKET_INFO info;
    FM_BYTES reply;
    ASSERT_EQ(transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), &info, reply, 1000), 0);
    EXPECT_EQ(toVector(reply.bytes()), hex("90 00 01 01 05"));
    // The sent counter is the transport's current one. It is kept as lastCounter, and the counter
    // moves on to 00 00 02 00.
    EXPECT_EQ(toVector(std::span(link.sent[0]).subspan(8, 4)), hex("00 00 01 FF"));
    EXPECT_EQ(toVector(transport.lastCounter), hex("00 00 01 FF"));
    EXPECT_EQ(toVector(transport.counter), hex("00 00 02 00"));

    // A reply whose check is right but whose counter is another fails.
    link.responder = [&](const std::vector<uint8_t> &sent, MemoryLink &l) {
        FM_PACKET_OPTIONS options = replyOptions(transport, sent);
        options.counter[3] ^= 1;
        l.queue(build(options, hex("90 00")));
    };
    // The reply's checks pass but its echoed counter differs, so the exchange fails. The counter
    // has still advanced, to 00 00 02 01.
    EXPECT_EQ(transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), &info, reply, 1000),
              FM_ERR_SESSION_MISMATCH);
    EXPECT_EQ(toVector(transport.counter), hex("00 00 02 01"));
}

TEST_F(PacketTransportLink, SignInSendsZeroCounterAndKeepsTheTransportCounter)
{
    link.responder = [&](const std::vector<uint8_t> &, MemoryLink &l) {
        FM_PACKET_OPTIONS options = replyOptions(transport, 0, FM_CHECK_CRC16);
        options.packetClass = kPacketClassSession;
        options.flags = 0x30;
        l.queue(build(options, filled(40, 1)));
    };
    std::memcpy(transport.lastCounter, hex("01 01 01 01").data(), 4);
    FM_PACKET_INFO info;
    FM_BYTES reply;
    ASSERT_EQ(transport_exchange(transport, sign_in_packet_options(), FM_BYTES(filled(133, 2)), &info, reply, 1000), 0);
    // A sign-in sends zeros for counter and session id, resets lastCounter to zero, and leaves the
    // counter at 00 00 01 FF.
    EXPECT_EQ(toVector(std::span(link.sent[0]).subspan(4, 12)), hex("11 A0 00 02 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(toVector(transport.lastCounter), hex("00 00 00 00"));
    EXPECT_EQ(toVector(transport.counter), hex("00 00 01 FF"));
    // A session-class reply with flags 0x30 is classified as class 48.
    EXPECT_EQ(info.replyClass, 48);
    EXPECT_EQ(reply.length(), 40);
}

TEST_F(PacketTransportLink, SendFailures)
{
    FM_PACKET_INFO info;
    FM_BYTES reply;
    // A send one byte short fails with FM_ERR_SOCKET_IO and does not advance the counter.
    link.sendResult = [](int32_t length) { return length - 1; };
    EXPECT_EQ(transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), &info, reply, 1000),
              FM_ERR_SOCKET_IO);
    EXPECT_EQ(toVector(transport.counter), hex("00 00 01 FF"));

    transport.socket = -1;
    EXPECT_EQ(transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), &info, reply, 1000),
              FM_ERR_NO_SOCKET);
    transport.send = nullptr;
    EXPECT_EQ(transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), &info, reply, 1000),
              FM_ERR_NO_SEND_CALLBACK);
}

TEST_F(PacketTransportLink, ErrorPacketIsAReplyWithItsCode)
{
    link.responder = [&](const std::vector<uint8_t> &sent, MemoryLink &l) {
        FM_PACKET_OPTIONS options = replyOptions(transport, sent, 0, FM_CHECK_CRC16);
        options.packetClass = kPacketClassSession;
        options.flags = 0x70;
        options.kind = 4;
        l.queue(build(options, {}));
    };
    FM_PACKET_INFO info;
    FM_BYTES reply;
    // An error packet still completes the exchange with 0; only info.isError() and info.code carry
    // the refusal.
    ASSERT_EQ(transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), &info, reply, 1000), 0);
    EXPECT_TRUE(info.isError());
    EXPECT_EQ(info.code, 4);
}

TEST_F(PacketTransportLink, StreamResynchronisation)
{
    const auto packet = build(replyOptions(transport, 0, FM_CHECK_CRC16), hex("90 00"));
    const struct
    {
        const char *name;
        std::vector<uint8_t> before;
    } cases[] = {
        {"nothing", {}},
        {"two stray bytes", hex("01 02")},
        {"a complement pair that heads nothing", hex("EB 14 00 15")},
        {"a stray byte then a false head", hex("33 EB 14 00")},
        {"a head's first byte repeated", concat({std::vector<uint8_t>{packet[0]}, hex("00")})},
    };
    // In each case the stray bytes are skipped, the whole packet is returned, and nothing is left
    // queued.
    for (const auto &c : cases) {
        link.incoming.clear();
        link.queue(concat({c.before, packet}));
        FM_BYTES frame;
        EXPECT_EQ(recvPacket(transport, frame, 1000), 0) << c.name;
        EXPECT_EQ(toVector(frame.bytes()), packet) << c.name;
        EXPECT_TRUE(link.incoming.empty()) << c.name;
    }
}

TEST_F(PacketTransportLink, EmptyCutAndEndlessGarbageFrames)
{
    FM_BYTES frame;
    link.queue(hex("FF 00 00 00"));
    // A head announcing an empty frame is refused as FM_ERR_EMPTY_FRAME.
    EXPECT_EQ(recvPacket(transport, frame, 1000), FM_ERR_EMPTY_FRAME);

    link.incoming.clear();
    link.queue(hex("EB 14 00 14 11 10 00"));
    // A head for 20 bytes followed by only 3 bytes, or half a head, ends with FM_ERR_SOCKET_IO
    // once the link runs dry.
    EXPECT_EQ(recvPacket(transport, frame, 1000), FM_ERR_SOCKET_IO);

    link.incoming.clear();
    link.queue(hex("EB 14"));
    EXPECT_EQ(recvPacket(transport, frame, 1000), FM_ERR_SOCKET_IO);

    // Garbage longer than any frame: the search gives up instead of reading on.
    link.incoming.clear();
    link.queue(filled(kResyncLimit + 100, 0x55));
    EXPECT_EQ(recvPacket(transport, frame, 1000), FM_ERR_SOCKET_IO);
    // 98 of kResyncLimit + 100 bytes remain, so the search consumed kResyncLimit + 2 bytes before
    // giving up.
    EXPECT_EQ(link.incoming.size(), 98u);
}

TEST_F(PacketTransportLink, TimeOutsBelowOneWaitTheDefault)
{
    link.queue(build(replyOptions(transport, 0, FM_CHECK_CRC16), hex("90 00")));
    FM_BYTES frame;
    // A time-out of 0 makes every read, the first and the last, wait kDefaultReceiveTimeoutMs.
    ASSERT_EQ(recvPacket(transport, frame, 0), 0);
    EXPECT_EQ(link.timeouts.front(), kDefaultReceiveTimeoutMs);
    EXPECT_EQ(link.timeouts.back(), kDefaultReceiveTimeoutMs);
}

TEST_F(PacketTransportLink, AnExchangeMeetingABusyTransportWaitsAndSends)
{
    std::mutex gate;
    std::condition_variable changed;
    bool firstInside = false;
    bool release = false;
    int sends = 0;
    link.responder = [&](const std::vector<uint8_t> &sent, MemoryLink &l) {
        std::unique_lock<std::mutex> locker(gate);
        // Only the first send blocks, inside the responder, until the main thread sets release.
        if (++sends == 1) {
            firstInside = true;
            changed.notify_all();
            changed.wait(locker, [&] { return release; });
        }
        l.queue(build(replyOptions(transport, sent), hex("90 00")));
    };
    int results[2] = {-1, -1};
    std::thread first([&] {
        FM_BYTES reply;
        results[0] = transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 22")), nullptr, reply, 1000);
    });
    {
        std::unique_lock<std::mutex> locker(gate);
        // The second exchange is started only once the first is inside its send.
        changed.wait(locker, [&] { return firstInside; });
    }
    std::thread second([&] {
        FM_BYTES reply;
        results[1] = transport_exchange(transport, message_packet_options(), FM_BYTES(hex("10 23")), nullptr, reply, 1000);
    });
    {
        std::lock_guard<std::mutex> locker(gate);
        release = true;
    }
    changed.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    // Both exchanges succeed with two sends, so the second call neither failed on the busy
    // transport nor was dropped.
    EXPECT_EQ(sends, 2);
}

// A listening socket on a free loopback port.
int listenOnLoopback(uint16_t *port)
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port asks the system for a free one, which getsockname then reports.
    bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(server, 4);
    socklen_t size = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr *>(&address), &size);
    *port = ntohs(address.sin_port);
    return server;
}

TEST(PacketTransport, AddressForms)
{
    const struct
    {
        const char *text;
        const char *address;
        uint16_t port;
    } cases[] = {{"8080", "127.0.0.1", 8080},
                 {"10.0.0.5:9000", "10.0.0.5", 9000},
                 {"localhost:70000", "127.0.0.1", 70000 % 65536}};
    // A bare port means loopback. Port 70000 wraps to 70000 % 65536 = 4464.
    for (const auto &c : cases) {
        sockaddr_in address{};
        ASSERT_EQ(parse_address(c.text, &address), 0) << c.text;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        EXPECT_STREQ(text, c.address);
        EXPECT_EQ(ntohs(address.sin_port), c.port) << c.text;
    }
    sockaddr_in address{};
    // An empty text is refused as FM_ERR_SOCKET_ARGUMENT. A host under the reserved .invalid
    // domain cannot resolve and gives FM_ERR_SOCKET_IO.
    EXPECT_EQ(parse_address("", &address), FM_ERR_SOCKET_ARGUMENT);
    EXPECT_EQ(parse_address("no-such-host.invalid:80", &address), FM_ERR_SOCKET_IO);
}

TEST(PacketTransport, TcpConnectSendAndReceiveWithTimeOut)
{
    uint16_t port = 0;
    const int server = listenOnLoopback(&port);
    int client = -1;
    ASSERT_EQ(tcp_connect(&client, std::to_string(port).c_str(), 3000), 0);
    const int peer = accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    EXPECT_EQ(send_all(client, hex("01 02 03").data(), 3), 3);
    uint8_t buffer[8] = {};
    EXPECT_EQ(recv_with_timeout(peer, buffer, 3, 3000), 3);
    EXPECT_EQ(toVector({buffer, 3}), hex("01 02 03"));
    // Nothing more comes: the read ends with the time-out.
    EXPECT_EQ(recv_with_timeout(peer, buffer, 1, 1), FM_ERR_CONNECT_TIMEOUT);
    // The peer goes away: what arrived so far is returned.
    send_all(client, hex("04").data(), 1);
    EXPECT_EQ(tcp_close(&client), 0);
    EXPECT_EQ(client, -1);
    // The client has closed after sending one more byte. A read of 4 returns that 1 byte, and
    // tcp_close on an already closed -1 socket still returns 0.
    EXPECT_EQ(recv_with_timeout(peer, buffer, 4, 3000), 1);
    EXPECT_EQ(tcp_close(&client), 0);
    close(peer);
    close(server);

    // Nobody listens any more: the connection is refused at once.
    int refused = 7;
    // With the listener closed the connect fails at once and resets the socket from 7 to -1.
    EXPECT_LT(tcp_connect(&refused, std::to_string(port).c_str(), 3000), 0);
    EXPECT_EQ(refused, -1);
}

} // namespace
