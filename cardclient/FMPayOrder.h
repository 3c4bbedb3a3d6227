#pragma once

#include "cardclient/FMData.h"

#include <cstdint>
#include <string>

// One payment of a main order.
struct FMPayOrder
{
    FMData id;
    // For the bank-card channel, the transaction number the payment plugin
    // is started with.
    std::string thirdPayInfo;
    std::string date;
    std::string time;
    // Fen.
    int64_t amount = 0;
    // FMTradeState.
    int64_t state = 0;
    // The paying user's name.
    std::string payUser;
    // Pay channel; 3 is FMPayChannelUnionPay.
    int64_t channel = 0;
    FMData mainOrder;
};
