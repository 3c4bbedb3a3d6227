/*
 * Turns HTTP results into plain judgments. changed reads RetCode, profileRead reads ErrCode, and
 * albumPhoto reads the code through ServiceResult::read, then checks the photo's id and address.
 */
#include "account/ProfileReply.h"

#include "platform/net/HttpResult.h"
#include "service/ServiceResult.h"

bool ProfileReply::changed(const HttpResult &result)
{
    // A result that is not ok fails before the code is looked up.
    return result.ok() && ServiceResult::find(result.json) == RetCodeOk;
}

bool ProfileReply::profileRead(const HttpResult &result)
{
    return result.ok() && ServiceResult::find(result.json, ServiceResultKey::ErrCode) == RetCodeOk;
}

std::optional<AlbumPhoto> ProfileReply::albumPhoto(const HttpResult &storageReply)
{
    const QJsonObject &reply = storageReply.json;
    if (!storageReply.ok() || ServiceResult::read(reply) != RetCodeOk)
        return std::nullopt;
    AlbumPhoto photo{ServiceResult::integerValue(reply.value(QStringLiteral("PicId"))),
                     reply.value(QStringLiteral("PicUrl")).toString()};
    // A PicId of 0 or below, or an empty PicUrl, gives no photo even when the code is 0.
    if (photo.albumId <= 0 || photo.picUrl.isEmpty())
        return std::nullopt;
    return photo;
}
