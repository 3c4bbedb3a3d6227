// Feeds arbitrary bytes through the path a reply of the card platform takes:
// the stream (frame heads found again after stray bytes), the packet checks,
// the deciphered body and the reply handler with its card scripts. With the
// first byte even the rest is the raw stream; with it odd the rest is a
// reply body that is sealed into a valid packet first, so the handler sees
// bodies that pass the MAC.
#include "cardclient/core/CSptccMsgTran.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/FM_TRANSPORT.h"
#include "cardclient/core/packet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// The card answers every APDU with 90 00 after the command's first byte.
void installCard()
{
    reader_set_transmit_callback([](int length, const uint8_t *command, int *responseLength, uint8_t *response) {
        const uint8_t answer[3] = {static_cast<uint8_t>(length > 0 ? command[0] : 0), 0x90, 0x00};
        *responseLength = 3;
        std::memcpy(response, answer, sizeof answer);
        return 0;
    });
}

void handle(const FM_BYTES &body)
{
    static FM_READER reader;
    CSptccMsgTran transaction;
    transaction.channel = 1;
    bool more = false;
    FM_BYTES next;
    FM_BYTES content;
    sptcc_msg_handle2(transaction, &reader, body, &more, next, content);
}

void parseStream(const std::vector<uint8_t> &stream)
{
    FM_TRANSPORT transport;
    std::memcpy(transport.key, kKey, sizeof kKey);
    size_t at = 0;
    transport.socket = 1;
    transport.recv = [&](int, uint8_t *buffer, int32_t length, int) {
        const size_t count = std::min(static_cast<size_t>(length), stream.size() - at);
        std::memcpy(buffer, stream.data() + at, count);
        at += count;
        return static_cast<int>(count);
    };
    for (int packets = 0; packets < 8 && at < stream.size(); ++packets) {
        FM_PACKET_INFO info;
        FM_BYTES body;
        if (transport_recv_msg(transport, &info, body, 1) == 0 && !info.isError())
            handle(body);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    installCard();
    const std::vector<uint8_t> rest(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        parseStream(rest);
        return 0;
    }
    FM_PACKET_OPTIONS options = message_packet_options();
    options.packetClass = 16;
    std::memcpy(options.key, kKey, sizeof kKey);
    FM_BYTES packet;
    if (build_packet(options, FM_BYTES(rest), packet) == 0)
        parseStream(std::vector<uint8_t>(packet.bytes().begin(), packet.bytes().end()));
    return 0;
}
