/*
 * Extracts a confirmed picture address from an upload reply, refusing a failed request, a
 * non-numeric or non-zero RetCode, or an empty PicUrl.
 */
#include "activity/StepPictureReply.h"

#include <QJsonValue>

std::optional<QString> StepPictureReply::picUrl(const HttpResult &result)
{
    if (!result.ok())
        return std::nullopt;
    const QJsonValue retCode = result.json.value(QStringLiteral("RetCode"));
    if (!retCode.isDouble() || retCode.toDouble() != 0)
        return std::nullopt;
    const QString url = result.json.value(QStringLiteral("PicUrl")).toString();
    if (url.isEmpty())
        return std::nullopt;
    return url;
}
