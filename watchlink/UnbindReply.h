#pragma once

#include "platform/net/HttpResult.h"

// The service host's answer to an unbind, and the read-back of the band's
// binding that settles an unbind whose answer was lost or that was refused.
class UnbindReply
{
public:
    enum class Outcome {
        Unbound,        // RetCode 0
        UnboundQuietly, // RetCode 5: unbound, the step download keeps its place
        Refused,        // the host answered without unbinding
        NotDelivered,   // nothing reached the host
        Unknown,        // it went out and no usable answer came (cut, time-out, 5xx)
    };
    static Outcome judge(const HttpResult &result);

    // What the host's "isbind" says of the band for `userId`: the user no
    // longer holds it (free, or someone else's), still holds it, or the
    // answer could not be read (a field it needs missing or unreadable).
    enum class Binding { Gone, Held, Unread };
    static Binding bindingOf(const HttpResult &isBind, qint64 userId);
};
