#pragma once

#include "platform/net/HttpResult.h"

// Judges a reply of the moments calls: only RetCode 0 of a usable reply is
// success.
class MomentsReply
{
public:
    enum class Outcome { Ok, Refused, Failed };
    static Outcome judge(const HttpResult &result);
};
