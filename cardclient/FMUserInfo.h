#pragma once

#include <cstdint>
#include <string>

// User data for registration and user changes, and the result of a user
// query. Texts are UTF-8; an empty text is not sent.
struct FMUserInfo
{
    std::string userName;
    std::string password;
    std::string mail;
    std::string phone;
    std::string realName;
    std::string certNo;
    // The transit pages register type 2.
    int64_t userType = 0;
    int64_t certType = 0;
};
