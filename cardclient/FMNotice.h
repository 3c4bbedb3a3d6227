#pragma once

#include "cardclient/FMData.h"

#include <cstdint>
#include <string>

// A platform notice. Declared for the facade's getNotices, which returns none.
struct FMNotice
{
    int64_t no = 0;
    int64_t type = 0;
    std::string title;
    std::string content;
    std::string startDate;
    std::string endDate;
    FMData order;
};
