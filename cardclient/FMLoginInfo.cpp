/*
 * Packs a sign-in outcome into FMLoginInfo: the code becomes an error id as exceptions use, and
 * the counts pass through unchanged.
 */
#include "cardclient/FMLoginInfo.h"

#include "cardclient/FMErrorId.h"

FMLoginInfo fm_login_info(int32_t code, int32_t failureNum, int32_t userLockTime)
{
    FMLoginInfo info;
    info.result = fm_error_id(code);
    info.failureNum = failureNum;
    info.userLockTime = userLockTime;
    return info;
}
