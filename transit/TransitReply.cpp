#include "transit/TransitReply.h"

#include "transit/TransitCardTools.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<QByteArray> TransitReply::actCode(const HttpResult &result)
{
    if (!result.ok())
        return QByteArray();
    QJsonObject object = result.json;
    if (object.isEmpty())
        object = QJsonDocument::fromJson(result.body).object();
    const QJsonValue code = object.value(QStringLiteral("actcode"));
    if (!code.isString())
        return QByteArray();
    return TransitCardTools::stringToByteData(code.toString());
}
