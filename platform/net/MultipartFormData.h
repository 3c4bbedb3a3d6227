#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A multipart/form-data body (RFC 7578): text fields and file parts in the
// order added, each opened by "--boundary" CRLF and ended by CRLF, the whole
// closed by "--boundary--". Names and file names are quoted, with '"' and
// '\' percent-encoded so that no name can end its quotes early; a name, file
// name or content type holding CR or LF is refused, so that no header can be
// forged. The boundary is the preferred one unless it occurs in the content;
// then a random one that does not occur there is used.
class MultipartFormData
{
public:
    // A boundary of random hexadecimal digits when none is preferred.
    explicit MultipartFormData(const QByteArray &preferredBoundary = {});

    // Each returns false, and adds nothing, when a name or type is refused.
    bool addField(const QString &name, const QString &value);
    bool addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                 const QByteArray &data);

    // Whether every part offered was added.
    bool isValid() const { return m_refused.isEmpty(); }
    // What was refused, for the caller's error.
    QString errorString() const { return m_refused; }

    QByteArray boundary() const { return m_boundary; }
    QByteArray contentType() const;
    QByteArray body() const;

private:
    bool refuses(const QByteArray &text, const char *what);
    void addPart(const QByteArray &headers, const QByteArray &content);

    QByteArray m_boundary;
    QList<QByteArray> m_parts;
    QString m_refused;
};
