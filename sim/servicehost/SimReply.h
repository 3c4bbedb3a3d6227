#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <functional>

// What the simulated service host answers to one request. JSON goes out
// labelled "text/html", as the real host labels it.
class SimReply
{
public:
    static const QByteArray kServiceContentType;

    int status = 200;
    QByteArray contentType = kServiceContentType;
    QByteArray body;
    // Never answer; the connection stays open until the client gives up.
    bool hang = false;
    // No answer at all: the connection closes as soon as the request was
    // taken (a host that failed after its commit, a proxy reset).
    bool closeUnanswered = false;
    // Sent as the "Location" header when not empty.
    QByteArray location;

    // Sends a reply that was put off; true when it went out, false when the
    // client has gone (the reply is then lost, so callers keep its data).
    using Responder = std::function<bool(const SimReply &)>;
    // Answers later: the connection stays open and hands `deferred` the
    // responder that sends the real reply (a long poll).
    std::function<void(Responder)> deferred;

    static SimReply json(const QJsonObject &object, int status = 200);
    static SimReply text(const QByteArray &body, int status = 200,
                         const QByteArray &contentType = kServiceContentType);
    static SimReply hanging();
    static SimReply closing();
    // A redirect (301, 302, 303, 307 or 308) to `location`.
    static SimReply redirect(const QByteArray &location, int status = 302);
    static SimReply later(std::function<void(Responder)> start);

    // The whole HTTP/1.1 response, saying whether the connection stays open after it.
    QByteArray serialized(bool keepAlive = false) const;
};
