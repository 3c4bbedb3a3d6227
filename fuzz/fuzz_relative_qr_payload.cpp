// Reads arbitrary scanned text as the personal QR card's payload. What is
// read offers a decimal uid and a request body of `uid` and `signtext` only;
// a card the app draws reads back as its own user.
#include "FuzzRequire.h"
#include "circle/RelativeQrPayload.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString scanned = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<RelativeQrPayload::Scanned> read = RelativeQrPayload::read(scanned);
    if (!read)
        return 0;
    require(!read->uid.isEmpty());
    for (const QChar c : read->uid)
        require(c.isDigit());
    for (const QString &key : read->requestBody.keys())
        require(key == QStringLiteral("uid") || key == QStringLiteral("signtext"));
    bool fits = false;
    const qint64 uid = read->uid.toLongLong(&fits);
    if (fits) {
        const auto drawn = RelativeQrPayload::read(QString::fromUtf8(RelativeQrPayload::text(uid, 1700000000000)));
        require(drawn && drawn->uid == QString::number(uid));
    }
    return 0;
}
