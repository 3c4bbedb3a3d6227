#pragma once

#include "cardclient/FMCardAppRecord.h"
#include "cardclient/FMData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the card tells about its transit application.
struct FMCardAppInfo
{
    FMData cardAppNo;
    std::string faceId;
    // Fen.
    int64_t balance = 0;
    // None when the records were not read.
    std::optional<std::vector<FMCardAppRecord>> records;
    // Not filled by any read.
    int64_t cardTypeInt = 0;
    std::string delayDate;
    bool isAppClose = false;
    std::string title;

    // One line with the number, face id and balance; then, when records were
    // read, "交易记录:" and one line per record.
    std::string description() const;
};
