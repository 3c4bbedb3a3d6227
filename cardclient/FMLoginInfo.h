#pragma once

#include <cstdint>

// The result of a sign-in to the card platform.
struct FMLoginInfo
{
    // 0 signed in; 1000 user not registered; any other value is a status of
    // the error table.
    int64_t result = 0;
    // Failed attempts reported by the platform, 0 when absent.
    int64_t failureNum = 0;
    // Lock time reported by the platform, 0 when absent.
    int64_t userLockTime = 0;
};

// The login result for a core code that is zero or positive (a platform
// status in BCD) with the reply's failure count and lock time. A positive
// code that decodes to 0 is not taken for success: its result is the
// undecoded-status id of the error table, neither 0 nor 1000.
FMLoginInfo fm_login_info(int32_t code, int32_t failureNum, int32_t userLockTime);
