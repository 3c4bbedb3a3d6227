/*
 * Converts moment JSON records into WFMessageBody values. toMessageBodies maps an array through
 * toMessageBody and skips elements that are no object.
 */
#include "circle/MomentRecord.h"

#include "service/ServiceResult.h"

WFMessageBody MomentRecord::toMessageBody(const QJsonObject &record)
{
    WFMessageBody body;
    body.posterMomentId = ServiceResult::integerValue(record.value(QLatin1String("momentsId")));
    body.posterName = record.value(QLatin1String("Nickname")).toString();
    body.posterContent = record.value(QLatin1String("textContent")).toString();
    body.posterImgstr = record.value(QLatin1String("headImgUrl")).toString();
    body.posterTime = ServiceResult::integerValue(record.value(QLatin1String("createTime")));
    body.posterLeveal = ServiceResult::integerValue(record.value(QLatin1String("level")));
    const QJsonValue liked = record.value(QLatin1String("Liked"));
    // "Liked" may be a JSON bool or a number, and any nonzero number means liked.
    body.isFavour = liked.isBool() ? liked.toBool() : ServiceResult::integerValue(liked) != 0;
    body.posterFavour = record.value(QLatin1String("like")).toArray();
    // The count is the array length, not a separate total: three entries in "like" give 3.
    body.favorCount = body.posterFavour.size();
    body.posterQzUserId = ServiceResult::integerValue(record.value(QLatin1String("qzUserId")));
    const QJsonArray comments = record.value(QLatin1String("comment")).toArray();
    for (const QJsonValue &comment : comments)
        body.posterReplies.append(ReplyInfoData::initWithDic(comment.toObject()));
    // Counts every element of "comment", the same elements appended above.
    body.commentCount = comments.size();
    for (const QJsonValue &picture : record.value(QLatin1String("pic")).toArray()) {
        const QString url = picture.toObject().value(QLatin1String("picUrl")).toString();
        // A picture without a "picUrl" string is dropped, so posterPostImage can be shorter than
        // "pic".
        if (!url.isEmpty())
            body.posterPostImage.append(url);
    }
    return body;
}

QList<WFMessageBody> MomentRecord::toMessageBodies(const QJsonArray &moments)
{
    QList<WFMessageBody> bodies;
    for (const QJsonValue &moment : moments) {
        if (moment.isObject())
            bodies.append(toMessageBody(moment.toObject()));
    }
    return bodies;
}
