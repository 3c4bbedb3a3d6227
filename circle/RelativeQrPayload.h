#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The text in the personal QR card: a JSON object of two strings, `uid`
// (the user id in decimal digits) and `signtext` (whole seconds since 1970
// at which the card was drawn), written indented as UTF-8.
class RelativeQrPayload
{
public:
    static QByteArray text(qint64 userId, qint64 nowMs);

    // What a scanned text offers for the relative calls: the decimal user id
    // and the body of the relative request, which carries `uid` and
    // `signtext` only. None for a text that is no JSON object with a decimal
    // `uid` (any symbology and text can be scanned).
    struct Scanned
    {
        QString uid;
        QJsonObject requestBody;
    };
    static std::optional<Scanned> read(const QString &scanned);
};
