#pragma once

#include "sim/servicehost/SimMultipart.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// One request as it reached the simulated service host, kept for tests to
// read: the verb, the path, the query in the order sent (decoded as a Java
// servlet host decodes it: percent escapes as UTF-8, "+" as a space), the
// headers in order and the body bytes.
class SimRequest
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    QByteArray verb;
    QByteArray target;   // the request target as sent ("/log.do?method=...")
    QString path;        // decoded, without leading or trailing "/"
    QByteArray rawQuery; // as sent, undecoded
    Pairs query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    QString queryValue(const QString &key) const;
    // The body's fields when it is form-encoded, else none.
    Pairs formItems() const;
    // A parameter from the query, else from a form body.
    QString param(const QString &key) const;
    // The `method` value that names the endpoint, empty when there is none.
    QString methodValue() const;
    // The body as a JSON object (empty when it is not one).
    QJsonObject json() const;
    // The body's parts when it is multipart.
    std::optional<QList<SimMultipartPart>> multipart() const;

    static Pairs decodePairs(const QByteArray &encoded);
    static QString decode(const QByteArray &encoded);
    // Parses the request line and headers (everything before the blank
    // line); nothing when they are malformed.
    static std::optional<SimRequest> parseHead(const QByteArray &head);
};
