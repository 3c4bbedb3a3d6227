#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One APDU of a card script the platform sends: a plain APDU with the status
// word it expects, or a cycle item whose table entries (SW1, SW2, next id)
// steer the card client's run.
struct SimCardApdu
{
    uint8_t id = 1;
    std::vector<uint8_t> command;
    uint16_t expectedSw = 0x9000;
    bool cycle = false;
    std::vector<std::array<uint8_t, 3>> table;
};

// A card script: its id (up to 8 bytes) and sequence (up to 2 bytes), and
// either one APDU (sent as A0) or a list (A1 of A0 and A4 items).
struct SimCardScript
{
    std::vector<uint8_t> scriptId{0x00, 0x00, 0x00, 0x01};
    std::vector<uint8_t> sequence{0x00, 0x01};
    bool list = false;
    std::vector<SimCardApdu> apdus;

    static SimCardScript single(std::vector<uint8_t> command, uint16_t expectedSw = 0x9000);
    static SimCardScript ofList(std::vector<SimCardApdu> apdus);

    // The reply content after the 90 01 status: A6, A7, then A0 or A1.
    std::vector<uint8_t> encode() const;
    const SimCardApdu *apdu(uint8_t id) const;
};
