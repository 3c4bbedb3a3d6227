#pragma once

#include <cstdint>
#include <string>

// A feedback from the terminal to the platform.
struct FMTerminalBackInfo
{
    std::string title;
    std::string osVersion;
    std::string modelNumber;
    std::string basebandVersion;
    std::string appVersion;
    // Sent as one byte; 0xFF leaves it out.
    int64_t infoType = 0;
};
