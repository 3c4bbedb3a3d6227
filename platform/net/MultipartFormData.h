#pragma once

#include <QByteArray>
#include <QString>

// A multipart/form-data body (RFC 7578): text fields and file parts in the
// order added, each opened by "--boundary", closed by "--boundary--" CRLF.
class MultipartFormData
{
public:
    // A boundary made of random hexadecimal digits when none is given.
    explicit MultipartFormData(const QByteArray &boundary = {});

    void addField(const QString &name, const QString &value);
    void addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                 const QByteArray &data);

    QByteArray boundary() const { return m_boundary; }
    QByteArray contentType() const;
    QByteArray body() const;

private:
    void openPart(const QByteArray &disposition);

    QByteArray m_boundary;
    QByteArray m_parts;
};
