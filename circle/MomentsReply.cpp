#include "circle/MomentsReply.h"

#include "circle/MomentRecord.h"
#include "circle/ReplyInfoData.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

MomentsReply::Outcome MomentsReply::judge(const HttpResult &result)
{
    if (!result.ok())
        return Outcome::Failed;
    return ServiceResult::read(result.json) == RetCodeOk ? Outcome::Ok : Outcome::Refused;
}

bool MomentsReply::accepted(const HttpResult &result)
{
    return result.ok() && ServiceResult::find(result.json) == RetCodeOk;
}

std::optional<qint64> MomentsReply::heldMoment(const HttpResult &result, qint64 posterId, const QString &text,
                                               qint64 sinceMs)
{
    if (judge(result) != Outcome::Ok)
        return std::nullopt;
    const QList<WFMessageBody> moments =
        MomentRecord::toMessageBodies(result.json.value(QStringLiteral("moments")).toArray());
    std::optional<WFMessageBody> newest;
    for (const WFMessageBody &moment : moments) {
        if (moment.posterQzUserId == posterId && moment.posterContent == text && moment.posterTime >= sinceMs
            && (!newest || moment.posterTime > newest->posterTime))
            newest = moment;
    }
    if (!newest)
        return std::nullopt;
    return newest->posterMomentId;
}

bool MomentsReply::holdsComment(const HttpResult &result, qint64 fromUserId, qint64 replyCommentId,
                                const QString &text, qint64 sinceMs)
{
    if (judge(result) != Outcome::Ok)
        return false;
    for (const QJsonValue &item : result.json.value(QStringLiteral("comment")).toArray()) {
        const ReplyInfoData comment = ReplyInfoData::initWithDic(item.toObject());
        if (comment.fromQzUserId == fromUserId && comment.replycommentid.value_or(0) == replyCommentId
            && comment.textContent == text && comment.createTime.value_or(0) >= sinceMs)
            return true;
    }
    return false;
}

std::optional<qint64> MomentsReply::createdMomentId(const HttpResult &result)
{
    const QJsonValue id = result.json.value(QStringLiteral("MomentId"));
    if (!accepted(result) || !id.isDouble())
        return std::nullopt;
    return ServiceResult::integerValue(id);
}
