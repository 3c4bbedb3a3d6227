/*
 * Parses multipart bodies in three steps: boundaryOf takes the boundary from the Content-Type
 * header, parse walks the body from one delimiter to the next, and parsePart splits each part into
 * its headers and data. Any deviation from the expected layout fails the whole parse with nullopt,
 * never a partial list. find then picks a part by its form-field name.
 */
#include "sim/servicehost/SimMultipart.h"

namespace {

// Reads `name="value"` (or an unquoted value) out of a header's parameters.
std::optional<QByteArray> parameter(const QByteArray &header, const QByteArray &name)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        const qsizetype equals = piece.indexOf('=');
        // A piece with no "=" or with nothing before it is skipped. The name is compared in lower
        // case, so callers must pass lower-case names such as "boundary".
        if (equals <= 0 || piece.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray value = piece.mid(equals + 1).trimmed();
        // Quotes are stripped only when the value both starts and ends with one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

std::optional<SimMultipartPart> parsePart(const QByteArray &raw)
{
    // The part headers end at the first blank line. A part without one is rejected.
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    SimMultipartPart part;
    // Splitting on LF and trimming each line also drops the CR of each CRLF line ending.
    for (const QByteArray &line : raw.left(headEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype colon = trimmed.indexOf(':');
        // A header line with no colon, or one that starts with a colon, rejects the whole part.
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = trimmed.left(colon).trimmed();
        const QByteArray value = trimmed.mid(colon + 1).trimmed();
        part.headers.append({name, value});
        if (name.toLower() == "content-disposition") {
            part.name = parameter(value, "name").value_or(QByteArray());
            // isFile is set whenever a filename parameter is present, even an empty one.
            if (const auto fileName = parameter(value, "filename")) {
                part.fileName = *fileName;
                part.isFile = true;
            }
        } else if (name.toLower() == "content-type") {
            part.contentType = value;
        }
    }
    // The data runs to the next delimiter; the CRLF before that delimiter belongs to the delimiter
    // and is not included.
    part.data = raw.mid(headEnd + 4);
    return part;
}

} // namespace

QByteArray SimMultipart::boundaryOf(const QByteArray &contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/"))
        return {};
    return parameter(contentType, "boundary").value_or(QByteArray());
}

std::optional<QList<SimMultipartPart>> SimMultipart::parse(const QByteArray &body, const QByteArray &boundary)
{
    if (boundary.isEmpty())
        return std::nullopt;
    // For example, with boundary "b" the body "--b\r\n<part>\r\n--b--" yields one part: the
    // opening "--b" must start the body, and each later "\r\n--b" ends a part.
    const QByteArray opening = "--" + boundary;
    const QByteArray delimiter = "\r\n--" + boundary;
    if (!body.startsWith(opening))
        return std::nullopt;
    QList<SimMultipartPart> parts;
    qsizetype position = opening.size();
    while (true) {
        // After a boundary: "--" closes the body, CRLF opens a part.
        if (body.mid(position, 2) == "--")
            return parts;
        if (body.mid(position, 2) != "\r\n")
            return std::nullopt;
        position += 2;
        const qsizetype next = body.indexOf(delimiter, position);
        if (next < 0)
            return std::nullopt;
        const auto part = parsePart(body.mid(position, next - position));
        if (!part)
            return std::nullopt;
        parts.append(*part);
        position = next + delimiter.size();
    }
}

// Returns the first part with a matching name, or nullptr when none matches.
const SimMultipartPart *SimMultipart::find(const QList<SimMultipartPart> &parts, const QByteArray &name)
{
    for (const SimMultipartPart &part : parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}
