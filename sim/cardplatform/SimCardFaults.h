#pragma once

#include <cstdint>
#include <deque>

// Misbehaviour a test (or the command line) asks of the simulated platform.
struct SimCardFaults
{
    bool strayBytes = false;       // bytes that head no frame before every reply
    bool byteByByte = false;       // every reply written one byte per send
    bool silent = false;           // requests are read and never answered
    std::deque<int> errorPackets;  // the next messages are answered by error packets with these codes
    int wrongCounter = 0;          // so many next replies carry another counter than their request
    int dropLink = 0;              // so many next messages end the link instead of an answer
    int refuseSignIn = 0;          // a sign-in refusal code (1-15) for every sign-in, 0 for none
    // Answers to messages of this code (an invoice ask, say; 0 for none) are
    // carried out at once and written `lateMs` later: a platform that is slow
    // to answer, not one that did nothing.
    uint16_t lateMessage = 0;
    int lateMs = 0;
};
