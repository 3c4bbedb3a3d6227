#pragma once

#include <cstdint>
#include <string>

// A platform user: the arguments of the user operations and the answer of
// the user query. Texts are bytes of UTF-8; an empty text counts as not given.
struct FM_USER_INFO
{
    // Room of the answer's fields, in bytes.
    static constexpr size_t kMailRoom = 64;
    static constexpr size_t kPhoneRoom = 20;
    static constexpr size_t kRealNameRoom = 20;
    static constexpr size_t kCertNoRoom = 30;

    uint8_t userType = 0;
    std::string userName;
    std::string password;
    std::string mail;
    std::string phone;
    std::string extra;
    std::string realName;
    uint8_t certType = 0;
    std::string certNo;
};
