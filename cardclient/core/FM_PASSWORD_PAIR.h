#pragma once

#include <string>

// The old and the new password of a password change, each 1 to 32 bytes.
struct FM_PASSWORD_PAIR
{
    static constexpr size_t kRoom = 32;

    std::string oldPassword;
    std::string newPassword;
};
