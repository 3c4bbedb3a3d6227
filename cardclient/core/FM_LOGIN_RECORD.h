#pragma once

#include <string>

// The texts a login message is built from. Form 0 (the one sent) takes the
// user name and password; form 1 takes two account texts, an optional third
// and the password.
struct FM_LOGIN_RECORD
{
    std::string userName;
    std::string password;
    std::string formOneFirst;
    std::string formOneSecond;
    std::string formOneOptional;
};
