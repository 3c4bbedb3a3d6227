#pragma once

#include "platform/net/HttpResult.h"

#include <optional>

// Judges a reply of the moments calls: only RetCode 0 of a usable reply is
// success.
class MomentsReply
{
public:
    enum class Outcome { Ok, Refused, Failed };
    static Outcome judge(const HttpResult &result);
    // A write (new moment, comment) counts only with a RetCode of 0 present.
    static bool accepted(const HttpResult &result);
    // No reply came: no connection, or none within the request's time-out
    // (a reply the host did send, whatever it holds, is an answer).
    static bool unanswered(const HttpResult &result);
    // The id of a moment addMoment created; none unless accepted with one.
    static std::optional<qint64> createdMomentId(const HttpResult &result);
};
