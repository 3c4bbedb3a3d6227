#pragma once

#include "platform/net/HttpRequest.h"

#include <QString>

// A GET to the service host that changes something there (a like, a follow,
// a profile change, an unbind, the card opening's activation record and its
// report): built as ServiceRequest::get or ::directGet builds it, but it goes
// out once, as a POST does (HttpRequest::resendable): the network layer never
// sends it again on its own. Every GET write of the app is built here.
class ServiceWriteRequest
{
public:
    static HttpRequest get(const QString &path, const QString &method, const HttpQuery &params = {});
    // The same, bypassing any local cache and taking any content type.
    static HttpRequest directGet(const QString &path, const QString &method, const HttpQuery &params = {});
};
