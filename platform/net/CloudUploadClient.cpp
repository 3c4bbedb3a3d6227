/*
 * Builds a multipart POST that carries the upload token, the key, any custom parameters and,
 * optionally, the data's CRC-32, followed by the file part named after the key. The request is
 * returned unsent, with whole-transfer timeouts. The CRC-32 is computed byte by byte from a lookup
 * table built once.
 */
#include "platform/net/CloudUploadClient.h"

#include "platform/net/MultipartFormData.h"

#include <array>

CloudUploadClient::CloudUploadClient(const QUrl &uploadHost)
    : m_uploadHost(uploadHost)
{
}

HttpRequest CloudUploadClient::request(const QByteArray &data, const QString &key, const QString &token,
                                       const Options &options) const
{
    MultipartFormData form;
    form.addField(QStringLiteral("token"), token);
    form.addField(QStringLiteral("key"), key);
    // Custom parameters go in the order given, after token and key.
    for (const auto &param : options.params)
        form.addField(param.first, param.second);
    if (options.checkCrc)
        form.addField(QStringLiteral("crc32"), QString::number(crc32(data)));
    const QByteArray mimeType = options.mimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream")
                                                           : options.mimeType.toUtf8();
    form.addFile(QStringLiteral("file"), key, mimeType, data);
    // The storage answers JSON under a content type of its own choosing.
    HttpRequest request = HttpRequest::post(m_uploadHost, form.body(), form.contentType());
    request.wholeTimeouts = HttpRequest::kTransferWholeTimeouts;
    return request;
}

quint32 CloudUploadClient::crc32(const QByteArray &data)
{
    // The 256-entry table is built once, on first use, with one entry for each value of the
    // register's low byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (0xEDB88320u ^ (value >> 1)) : (value >> 1);
            entries[i] = value;
        }
        return entries;
    }();
    // The register starts and ends XORed with all ones, so empty data gives 0 and "123456789"
    // gives 0xCBF43926, the usual CRC-32 check value.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
