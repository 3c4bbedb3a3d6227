/*
 * Turns one comment record into a ReplyInfoData. Texts are read as strings, and ids and times are
 * read through number.
 */
#include "circle/ReplyInfoData.h"

#include <QJsonValue>

namespace {

std::optional<qint64> number(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    // A string such as "12", a null or a missing key is not a double and reads empty, not 0.
    if (!value.isDouble())
        return std::nullopt;
    // A fraction such as 1.5 is not a whole number, so toInteger returns its default, 0.
    return value.toInteger();
}

} // namespace

ReplyInfoData ReplyInfoData::initWithDic(const QJsonObject &record)
{
    ReplyInfoData reply;
    reply.fromHeadImgUrl = record.value(QLatin1String("FromHeadImgUrl")).toString();
    reply.fromQzUserId = number(record, "FromQzUserId");
    reply.toQzUserId = number(record, "ToQzUserId");
    reply.fromNickname = record.value(QLatin1String("FromNickname")).toString();
    reply.toNickname = record.value(QLatin1String("ToNickname")).toString();
    reply.textContent = record.value(QLatin1String("textContent")).toString();
    reply.createTime = number(record, "createTime");
    reply.commentId = number(record, "CommentId");
    reply.replycommentid = number(record, "replycommentid");
    return reply;
}
