#pragma once

#include "cardclient/FMBusinessOrder.h"
#include "cardclient/FMData.h"
#include "cardclient/FMPayOrder.h"

#include <cstdint>
#include <string>
#include <vector>

// A main order of the platform: one payment with the business orders it
// pays for.
struct FMMainOrder
{
    FMData id;
    // "yyyyMMdd" and "HHmmss" as hexadecimal digits of the BCD bytes.
    std::string date;
    std::string time;
    // Fen.
    int64_t amount = 0;
    // FMTradeState.
    int64_t state = 0;
    std::vector<FMBusinessOrder> businessOrders;
    std::vector<FMPayOrder> payOrders;
};
