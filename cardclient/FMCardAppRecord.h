#pragma once

#include <cstdint>
#include <string>

// One trade record read from the card.
struct FMCardAppRecord
{
    // The card's transaction serial number.
    int64_t tradeNo = 0;
    // "yyyyMMdd" and "HHmmss".
    std::string tradeDate;
    std::string tradeTime;
    // The terminal number, 12 hexadecimal digits.
    std::string tradeDevice;
    // FMTradeType.
    int64_t tradeType = 0;
    uint8_t terminalTradeType = 0;
    uint8_t oriTradeType = 0;
    // Fen.
    int64_t amount = 0;
    // Fen, signed.
    int64_t balance = 0;
    // Not filled by the record decoder.
    int64_t overdraft = 0;

    // "<tradeNo>:<date> <time> 终端:<device>,交易类型:<type>,金额:<amount>,余额:<balance>,透支:<overdraft>"
    std::string description() const;
};
