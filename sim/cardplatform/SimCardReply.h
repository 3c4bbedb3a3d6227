#pragma once

#include <cstdint>
#include <vector>

// What the platform answers a message with: a 2-byte status and items.
struct SimCardReply
{
    uint16_t status = 0x9000;
    std::vector<uint8_t> items;

    static SimCardReply done(std::vector<uint8_t> items = {}) { return {0x9000, std::move(items)}; }
    static SimCardReply refused(uint16_t status, std::vector<uint8_t> items = {}) { return {status, std::move(items)}; }

    std::vector<uint8_t> body() const
    {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(status >> 8), static_cast<uint8_t>(status)};
        bytes.insert(bytes.end(), items.begin(), items.end());
        return bytes;
    }
};

// Statuses of the simulated platform's own.
namespace SimCardStatus {
constexpr uint16_t kUnknownMessage = 0x0001;
// A card script was answered with results the platform does not accept.
constexpr uint16_t kScriptRejected = 0x9F01;
// A script answer was due and another message came.
constexpr uint16_t kScriptAnswerExpected = 0x9F02;
} // namespace SimCardStatus
