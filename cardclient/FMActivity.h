#pragma once

#include <cstdint>
#include <string>

// A platform activity. Declared for the facade's activity query, which
// returns none.
struct FMActivity
{
    std::string name;
    std::string code;
    std::string start;
    std::string end;
    std::string definition;
    std::string payChannel;
    int64_t total = 0;
    int64_t remainder = 0;
    int64_t payMin = 0;
};
