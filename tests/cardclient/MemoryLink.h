#pragma once

#include "cardclient/core/FM_TRANSPORT.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// A transport's two ends in memory: what the client sends is kept, what the
// client reads comes from a queue that a responder may fill on each send.
// A read that asks for more than is queued gets what is there, as from a
// peer that closed the link.
class MemoryLink
{
public:
    using Responder = std::function<void(const std::vector<uint8_t> &sent, MemoryLink &link)>;

    void attach(FM_TRANSPORT &transport)
    {
        transport.socket = kSocket;
        transport.send = [this](int, const uint8_t *bytes, int32_t length) {
            const std::vector<uint8_t> packet(bytes, bytes + length);
            sent.push_back(packet);
            if (responder)
                responder(packet, *this);
            return sendResult ? sendResult(length) : length;
        };
        transport.recv = [this](int, uint8_t *buffer, int32_t length, int timeoutMs) {
            timeouts.push_back(timeoutMs);
            const auto count = std::min<size_t>(static_cast<size_t>(length), incoming.size());
            std::copy_n(incoming.begin(), count, buffer);
            incoming.erase(incoming.begin(), incoming.begin() + static_cast<long>(count));
            return static_cast<int>(count);
        };
    }

    void queue(const std::vector<uint8_t> &bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

    static constexpr int kSocket = 7;
    std::vector<std::vector<uint8_t>> sent;
    std::deque<uint8_t> incoming;
    std::vector<int> timeouts;
    Responder responder;
    std::function<int(int32_t length)> sendResult;
};
