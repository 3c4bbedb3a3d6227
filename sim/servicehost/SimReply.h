#pragma once

#include <QByteArray>
#include <QJsonObject>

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
    // Sent as the "Location" header when not empty.
    QByteArray location;

    static SimReply json(const QJsonObject &object, int status = 200);
    static SimReply text(const QByteArray &body, int status = 200,
                         const QByteArray &contentType = kServiceContentType);
    static SimReply hanging();
    // A redirect (301, 302, 303, 307 or 308) to `location`.
    static SimReply redirect(const QByteArray &location, int status = 302);

    // The whole HTTP/1.1 response; the connection closes after it.
    QByteArray serialized() const;
};
