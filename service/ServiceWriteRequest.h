#pragma once

#include "platform/net/HttpRequest.h"

#include <QString>

// A GET to the service host that changes something there (a like, a follow,
// a profile change, an unbind): built as ServiceRequest::get builds it, but
// it goes out once, as a POST does (HttpRequest::resendable): the network
// layer never sends it again on its own.
class ServiceWriteRequest
{
public:
    static HttpRequest get(const QString &path, const QString &method, const HttpQuery &params = {});
};
