/*
 * Builds replies through small factories that each set up one kind of reply (a JSON or text body,
 * a hang, a close, a redirect, a deferred answer), and turns a reply into raw HTTP/1.1 bytes.
 * serialized writes the status line, the headers that apply and then the body.
 */
#include "sim/servicehost/SimReply.h"

#include <QJsonDocument>

const QByteArray SimReply::kServiceContentType = "text/html;charset=UTF-8";

namespace {

// Codes not listed here still get a status line, with the generic phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

SimReply SimReply::json(const QJsonObject &object, int status)
{
    // JSON goes out compact, with the default content type that text supplies.
    return text(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

SimReply SimReply::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    SimReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

SimReply SimReply::hanging()
{
    SimReply reply;
    reply.hang = true;
    return reply;
}

SimReply SimReply::closing()
{
    SimReply reply;
    reply.closeUnanswered = true;
    return reply;
}

SimReply SimReply::redirect(const QByteArray &location, int status)
{
    // A redirect has an empty body, so its Content-Length is 0, and it keeps the default content
    // type.
    SimReply reply = text({}, status);
    reply.location = location;
    return reply;
}

SimReply SimReply::later(std::function<void(Responder)> start)
{
    SimReply reply;
    reply.deferred = std::move(start);
    return reply;
}

QByteArray SimReply::serialized(bool keepAlive) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    if (!location.isEmpty())
        out += "Location: " + location + "\r\n";
    // Content-Length is always sent, even for an empty body; json of an empty object gives
    // "HTTP/1.1 200 OK", the content type, "Content-Length: 2" and "Connection: close" before
    // "{}".
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out + body;
}
