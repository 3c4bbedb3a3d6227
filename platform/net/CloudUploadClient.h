#pragma once

#include "platform/net/HttpClient.h"

#include <QList>
#include <QPair>
#include <QUrl>

// The cloud-storage upload client: puts data under a key with an upload
// token that the storage's owner issued, as a multipart form post to the
// storage's upload host. The storage answers with a JSON object (for tokens
// with a callback, the answer of the callback's service).
class CloudUploadClient
{
public:
    struct Options
    {
        QString mimeType; // empty: application/octet-stream
        // Custom parameters ("x:name" = value), passed on to the callback.
        QList<QPair<QString, QString>> params;
        // Sends the data's CRC-32 so that the storage refuses damaged data.
        bool checkCrc = true;
    };

    explicit CloudUploadClient(const QUrl &uploadHost);

    // The upload of `data` under `key`, for the app's one request path to send.
    HttpRequest request(const QByteArray &data, const QString &key, const QString &token,
                        const Options &options) const;

    // CRC-32 (IEEE 802.3, as zlib computes it).
    static quint32 crc32(const QByteArray &data);

private:
    QUrl m_uploadHost;
};
