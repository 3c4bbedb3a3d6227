#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The outcome of one HTTP request. A success has a 2xx status, an accepted
// content type and (where the request asks for it) a JSON object in `json`;
// everything else is a failure with its kind and a short cause.
class HttpResult
{
public:
    enum class Error {
        None,
        NotSent,     // the request could not be made (bad input on our side)
        Unreachable, // no connection: refused, host not found, no route, no network; nothing reached the host
        Network,     // the connection broke (reset, closed) before a whole reply: the request may have arrived
        TimedOut,    // no complete reply within the request's time-out
        HttpStatus,  // the peer answered with a status other than 2xx
        ContentType, // the reply's content type is not accepted
        NotJson,     // the body is not a JSON object
        Redirect,    // a redirect to another origin (scheme, host or port), not followed
        TooLarge,    // the reply's body is larger than the request allows
        Cancelled,   // the work it was sent for ended first: a reply, if one comes, is not read
    };

    Error error = Error::None;
    int httpStatus = 0;
    QByteArray contentType;
    QByteArray body;
    QJsonObject json;
    QString errorText;

    bool ok() const { return error == Error::None; }

    // Whether `status` says the host read no whole request: a 408, which a
    // host sends when no whole request came in its wait, and with which it
    // closes a kept-alive connection it lets go. The host holds nothing of
    // the request.
    static bool saysHostReadNoRequest(int status) { return status == 408; }
    bool hostReadNoRequest() const { return error == Error::HttpStatus && saysHostReadNoRequest(httpStatus); }

    static HttpResult failure(Error error, const QString &cause);
};
