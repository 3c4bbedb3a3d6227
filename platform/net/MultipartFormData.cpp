/*
 * Assembles a multipart/form-data body. addField and addFile check their names and types with
 * refuses and format the part headers; addPart stores each part and replaces the boundary until no
 * stored part contains it. contentType and body read the boundary when called, so take both after
 * the last part is added.
 */
#include "platform/net/MultipartFormData.h"

#include <QUuid>

#include <algorithm>

namespace {

const QByteArray kCrLf = "\r\n";

QByteArray randomBoundary()
{
    // The UUID's 128 bits as 32 hex digits, with no braces or dashes.
    return QUuid::createUuid().toByteArray(QUuid::Id128);
}

QByteArray quoted(const QString &text)
{
    QByteArray out = text.toUtf8();
    // Only '"' and '\' are escaped; other bytes, including UTF-8 beyond ASCII, pass unchanged.
    out.replace('"', "%22").replace('\\', "%5C");
    return '"' + out + '"';
}

} // namespace

MultipartFormData::MultipartFormData(const QByteArray &preferredBoundary)
    : m_boundary(preferredBoundary.isEmpty() ? randomBoundary() : preferredBoundary)
{
}

bool MultipartFormData::refuses(const QByteArray &text, const char *what)
{
    if (!text.contains('\r') && !text.contains('\n'))
        return false;
    // Only the first refusal's cause is kept; later refusals still return true.
    if (m_refused.isEmpty())
        m_refused = QStringLiteral("line break in a part's %1").arg(QLatin1String(what));
    return true;
}

bool MultipartFormData::addField(const QString &name, const QString &value)
{
    // Only the name is checked: the value is part content, where line breaks are allowed.
    if (refuses(name.toUtf8(), "name"))
        return false;
    addPart("Content-Disposition: form-data; name=" + quoted(name) + kCrLf, value.toUtf8());
    return true;
}

bool MultipartFormData::addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                                const QByteArray &data)
{
    if (refuses(name.toUtf8(), "name") || refuses(fileName.toUtf8(), "file name")
        || refuses(contentType, "content type"))
        return false;
    addPart("Content-Disposition: form-data; name=" + quoted(name) + "; filename=" + quoted(fileName) + kCrLf
                + "Content-Type: " + contentType + kCrLf,
            data);
    return true;
}

void MultipartFormData::addPart(const QByteArray &headers, const QByteArray &content)
{
    m_parts.append(headers + kCrLf + content);
    // Every stored part is checked, not only the new one, because a freshly drawn boundary could
    // occur in an earlier part.
    while (std::any_of(m_parts.cbegin(), m_parts.cend(), [this](const QByteArray &part) { return part.contains(m_boundary); }))
        m_boundary = randomBoundary();
}

QByteArray MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray MultipartFormData::body() const
{
    QByteArray out;
    for (const QByteArray &part : m_parts)
        out += "--" + m_boundary + kCrLf + part + kCrLf;
    // The closing delimiter ends the body with no CRLF after it.
    return out + "--" + m_boundary + "--";
}
