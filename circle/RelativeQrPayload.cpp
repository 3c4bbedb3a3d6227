#include "circle/RelativeQrPayload.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kUid = QStringLiteral("uid");
const QString kSignText = QStringLiteral("signtext");

// A uid written as digits, or as a whole JSON number (a card of another
// writer may carry it unquoted).
std::optional<QString> decimalUid(const QJsonValue &value)
{
    // The whole string: "$" alone would also match before a final line feed.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,19}")));
    if (value.isString() && digits.match(value.toString()).hasMatch())
        return value.toString();
    // An integral number within 64 bits is held exactly by the parser; a
    // fraction or a number past 64 bits names no user.
    constexpr qint64 kNoUid = -1;
    if (const qint64 number = value.toInteger(kNoUid); value.isDouble() && number >= 0)
        return QString::number(number);
    return std::nullopt;
}

} // namespace

QByteArray RelativeQrPayload::text(qint64 userId, qint64 nowMs)
{
    const QJsonObject payload{{kSignText, QString::number(nowMs / 1000)}, {kUid, QString::number(userId)}};
    return QJsonDocument(payload).toJson(QJsonDocument::Indented);
}

std::optional<RelativeQrPayload::Scanned> RelativeQrPayload::read(const QString &scanned)
{
    const QJsonDocument document = QJsonDocument::fromJson(scanned.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QString> uid = decimalUid(object.value(kUid));
    if (!uid)
        return std::nullopt;
    QJsonObject body{{kUid, object.value(kUid)}};
    if (object.contains(kSignText))
        body.insert(kSignText, object.value(kSignText));
    return Scanned{*uid, body};
}
