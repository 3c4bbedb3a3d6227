/*
 * Parses a raw request head into a SimRequest and reads parameters from it: query pairs and a
 * form-encoded body are decoded the same way, and param looks in the query before the body.
 * Headers are found by name regardless of case.
 */
#include "sim/servicehost/SimRequest.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

// Returns the value of the first pair with this key, so a repeated key yields its first value; a
// missing key gives an empty string with found set to false.
QString valueOf(const SimRequest::Pairs &pairs, const QString &key, bool *found = nullptr)
{
    for (const auto &pair : pairs) {
        if (pair.first == key) {
            if (found)
                *found = true;
            return pair.second;
        }
    }
    if (found)
        *found = false;
    return {};
}

} // namespace

QString SimRequest::decode(const QByteArray &encoded)
{
    QByteArray plus = encoded;
    // "+" becomes a space before percent decoding, so "%2B" stays a plus: "a+b%2Bc" decodes to "a
    // b+c".
    plus.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(plus));
}

SimRequest::Pairs SimRequest::decodePairs(const QByteArray &encoded)
{
    Pairs pairs;
    for (const QByteArray &piece : encoded.split('&')) {
        // Empty pieces, as in "a=1&&b=2", are skipped; only the first "=" splits, so "k=a=b" gives
        // the value "a=b".
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0)
            pairs.append({decode(piece), QString()});
        else
            pairs.append({decode(piece.left(equals)), decode(piece.mid(equals + 1))});
    }
    return pairs;
}

std::optional<SimRequest> SimRequest::parseHead(const QByteArray &head)
{
    // Splitting on "\n" and trimming each line also drops the "\r" of CRLF line ends.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.") || !requestLine.at(1).startsWith('/'))
        return std::nullopt;
    SimRequest request;
    request.verb = requestLine.at(0);
    request.target = requestLine.at(1);
    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    // The path is percent-decoded but keeps "+", and slashes are stripped at both ends, so
    // "/relative.do/" becomes "relative.do".
    QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    request.path = path;
    request.query = decodePairs(request.rawQuery);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A header line with no colon, or one that starts with a colon, rejects the whole head.
        if (colon <= 0)
            return std::nullopt;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

QByteArray SimRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QString SimRequest::queryValue(const QString &key) const { return valueOf(query, key); }

SimRequest::Pairs SimRequest::formItems() const
{
    // The prefix test also accepts a charset suffix, as in "application/x-www-form-urlencoded;
    // charset=UTF-8".
    if (!header("Content-Type").toLower().startsWith("application/x-www-form-urlencoded"))
        return {};
    return decodePairs(body);
}

QString SimRequest::param(const QString &key) const
{
    bool found = false;
    const QString fromQuery = valueOf(query, key, &found);
    // A query key that is present but empty still wins over a form field of the same name.
    return found ? fromQuery : valueOf(formItems(), key);
}

QString SimRequest::methodValue() const { return param(QStringLiteral("method")); }

QJsonObject SimRequest::json() const { return QJsonDocument::fromJson(body).object(); }

std::optional<QList<SimMultipartPart>> SimRequest::multipart() const
{
    return SimMultipart::parse(body, SimMultipart::boundaryOf(header("Content-Type")));
}
