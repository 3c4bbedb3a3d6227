#pragma once

#include <string>

// A client version notice. Declared for the facade's queryVersion, which
// returns none.
struct FMVersionInfo
{
    std::string version;
    bool isUpdate = false;
    std::string url;
};
