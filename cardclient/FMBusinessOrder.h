#pragma once

#include "cardclient/FMData.h"

#include <cstdint>
#include <string>

// One card operation (recharge or card opening) of a main order.
struct FMBusinessOrder
{
    // BCD date and time as 8 and 6 hexadecimal digits ("yyyyMMdd", "HHmmss").
    std::string tradeDate;
    std::string tradeTime;
    // The business order number, exactly 8 bytes.
    FMData order;
    // Fen.
    int64_t amount = 0;
    // FMTradeState; 255 when the platform did not say.
    int64_t tradeState = 0;
    FMData serialNo;
    // The card application number in a 21-byte field, zero-filled.
    FMData cardNo;
    FMData terminalNo;
    // Not filled by any conversion.
    std::string tac;
    // 0 invoice not yet taken, nonzero taken.
    int64_t invoiceStatus = 0;
    // Not filled by any conversion.
    int64_t payChannel = 0;
    int64_t cardIoType = 0;
    // FMCardAppType.
    int64_t cardAppType = 0;
    // FMBusinessOrderType.
    int64_t businessOrderType = 0;
    // Hexadecimal of the bytes.
    std::string product;
    FMData seid;
    // Hexadecimal of the bytes.
    std::string deviceModel;
    // The number of the main order it belongs to.
    FMData mainOrder;
};
