/*
 * Reads one reply notice from JSON and builds the texts its row shows. Numeric fields are set only
 * from JSON numbers, and text fields read empty when a key is missing or holds no string.
 * replyBoxText quotes the answered comment first, else the moment.
 */
#include "circle/MyMessageData.h"

#include <QJsonValue>

namespace {

std::optional<qint64> number(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    // A numeric string or null leaves the field unset rather than 0.
    if (!value.isDouble())
        return std::nullopt;
    return value.toInteger();
}

QString text(const QJsonObject &record, const char *key) { return record.value(QLatin1String(key)).toString(); }

} // namespace

MyMessageData MyMessageData::initWithDic(const QJsonObject &record)
{
    MyMessageData notice;
    notice.momentsId = number(record, "MomentsId");
    // Set only for a string, so absent stays apart from empty and replyBoxText can tell a
    // photos-only moment.
    if (record.value(QLatin1String("MomentsContent")).isString())
        notice.momentsContent = text(record, "MomentsContent");
    notice.createTime = number(record, "CreateTime");
    notice.commentContent = text(record, "CommentContent");
    notice.fromQzUserId = number(record, "FromQzUserId");
    notice.fromNickname = text(record, "FromNickname");
    notice.fromHeadImgUrl = text(record, "FromHeadImgUrl");
    notice.toQzUserId = number(record, "ToQzUserId");
    notice.toNickname = text(record, "ToNickname");
    notice.toHeadImgUrl = text(record, "ToHeadImgUrl");
    notice.replycommentid = number(record, "ReplyCommentId");
    notice.replyCommentContent = text(record, "ReplyCommentContent");
    return notice;
}

QString MyMessageData::addressee(qint64 ownUserId) const
{
    // An unset toQzUserId never equals the id, so the name shows.
    return toQzUserId == ownUserId ? QStringLiteral("我的") : toNickname;
}

QString MyMessageData::replyBoxText(qint64 ownUserId) const
{
    // A reply id of 0 is treated like a missing one.
    if (replycommentid.value_or(0) != 0)
        return QStringLiteral("回复%1: %2").arg(addressee(ownUserId), replyCommentContent);
    if (momentsContent && momentsContent->isEmpty())
        return QStringLiteral("回复话题: %1").arg(QStringLiteral("【图片】"));
    // Without the moment's text, nothing follows the prefix.
    return QStringLiteral("回复话题: %1").arg(momentsContent.value_or(QString()));
}
