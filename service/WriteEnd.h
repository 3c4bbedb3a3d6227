#pragma once

#include "platform/net/HttpResult.h"

// The kind of end of one write to the service host (a moment, a comment, a
// like, an unbind), judged here for every write: done when its reply says
// the host carried it out (by the endpoint's own codes); otherwise refused
// when the host answered without carrying it out, not delivered when
// nothing of it reached the host, and unknown when the host may hold it
// (ServiceDelivery). An unknown write is looked up before it goes again,
// never simply sent again.
class WriteEnd
{
public:
    enum class Kind { Done, Refused, NotDelivered, Unknown };

    // `done`: whether the reply says the host carried the write out.
    static Kind of(const HttpResult &reply, bool done);
};
