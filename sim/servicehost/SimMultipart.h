#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

// One part of a multipart/form-data body as the simulated host reads it.
struct SimMultipartPart
{
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
    bool isFile = false;
};

// Splits a multipart body at "CRLF--boundary" delimiters (RFC 2046). Every
// index is checked; a body that does not follow the format gives nothing.
class SimMultipart
{
public:
    static std::optional<QList<SimMultipartPart>> parse(const QByteArray &body, const QByteArray &boundary);
    // The boundary parameter of a multipart content type, or empty.
    static QByteArray boundaryOf(const QByteArray &contentType);
    static const SimMultipartPart *find(const QList<SimMultipartPart> &parts, const QByteArray &name);
};
