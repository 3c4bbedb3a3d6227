#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <QObject>

#include <functional>

// Sends HttpRequests through one QNetworkAccessManager on the main thread,
// made by the network module the first time a request goes out. A request
// made while a launch builds its first frame goes out once that frame is
// shown (FirstFrameGate); one held for a launch that ended before its first
// frame is not sent.
// `send` may be called from any thread and returns at once; the completion
// always runs later on the main thread, exactly once, unless the context
// object given with the request has been destroyed by then. No cookie, cache
// or credential is kept from one request to the next. Redirects are followed
// only within the request's origin (a write's 307 or 308 once; a write's
// 301, 302 or 303 is its answer and is not followed), and a reply body
// larger than the request's limit is cut off and reported.
class HttpClient
{
public:
    using Completion = std::function<void(const HttpResult &)>;
    // Maps a request's time-out in milliseconds to the one used; tests
    // shorten them so that a hanging peer fails fast.
    using TimeoutPolicy = std::function<int(int requestedMs)>;

    static void send(const HttpRequest &request, QObject *context, Completion completion);
    // Reports a failure the way `send` would, for requests that cannot be made.
    static void fail(const HttpResult &result, QObject *context, Completion completion);

    // The QNetworkAccessManager requests go through, given by its owner (a
    // test with a manager that makes fake replies); it must live on the main
    // thread. Without one, a manager owned by the application is made.
    static void setNetworkAccessManager(QObject *manager);

    static void setTimeoutPolicy(TimeoutPolicy policy);
    static int effectiveTimeoutMs(int requestedMs);

    // Judges a reply that arrived against what the request accepts.
    static HttpResult evaluate(const HttpRequest &request, int httpStatus, const QByteArray &contentType,
                               const QByteArray &body);
};
