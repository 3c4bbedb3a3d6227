#pragma once

#include "platform/net/HttpResult.h"

#include <QString>

// Whether a request to the service host got there, as far as the app can
// tell. A reply, whatever it holds, is an answer; so is a 307 or 308 that
// was not followed (the host did not carry the request out). A connection
// that was never made carried nothing, and a 408 says the host read no whole
// request: the host holds nothing of the request. A request that went out
// and got no whole reply (a host silent past the time-out, a line that
// broke), got a server error (5xx: a gateway that gave up may have passed it
// on), or was answered 301, 302 or 303 (the write carried out, or passed on,
// and the answer is a page elsewhere) has an unknown result: the host may
// have acted on it, so a write is not simply sent again.
class ServiceDelivery
{
public:
    enum class Outcome { Answered, NotDelivered, Unknown };

    // What the user reads when the host could not be reached at all.
    static inline const QString kUnreachableText = QStringLiteral("无法连接服务器，请检查网络后重试");

    static Outcome of(const HttpResult &result);
};
