#pragma once

#include "platform/net/HttpQuery.h"
#include "platform/net/HttpRequest.h"

#include <functional>

class HttpResult;

// A change of one profile field on the service host. The new value is
// stored only when the reply is a JSON object whose RetCode is 0; then
// `changeMyInfo` is posted so that the pages showing the profile reload.
// Any failure, another code or a body that is not JSON changes nothing.
// The reply is awaited after the page that sent it has closed.
class ProfileChange
{
public:
    using Store = std::function<void()>;

    // "app.do?method=<method>&qzUserId=<UserId>" followed by `params`.
    static HttpRequest changeGet(const QString &method, const HttpQuery &params);
    static void send(const HttpRequest &request, Store store, std::function<void(bool)> done = {});
    static bool succeeded(const HttpResult &result);
};
