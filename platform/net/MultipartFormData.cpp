#include "platform/net/MultipartFormData.h"

#include <QUuid>

namespace {

// Quotes a name for a Content-Disposition parameter; the quote and line
// breaks cannot appear inside one, so they are escaped as browsers do.
QByteArray quoted(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

} // namespace

MultipartFormData::MultipartFormData(const QByteArray &boundary)
    : m_boundary(boundary.isEmpty() ? QUuid::createUuid().toByteArray(QUuid::Id128) : boundary)
{
}

void MultipartFormData::openPart(const QByteArray &disposition)
{
    m_parts += "--" + m_boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
}

void MultipartFormData::addField(const QString &name, const QString &value)
{
    openPart("name=" + quoted(name));
    m_parts += "\r\n" + value.toUtf8() + "\r\n";
}

void MultipartFormData::addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                                const QByteArray &data)
{
    openPart("name=" + quoted(name) + "; filename=" + quoted(fileName));
    m_parts += "Content-Type: " + contentType + "\r\n\r\n" + data + "\r\n";
}

QByteArray MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray MultipartFormData::body() const
{
    return m_parts + "--" + m_boundary + "--\r\n";
}
