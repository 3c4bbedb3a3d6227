/*
 * Classifies moments-call replies and turns accepted list replies into UnknownWrite listings.
 * judge separates an unusable reply (Failed) from a host refusal (Refused), and accepted checks
 * through ServiceResult::find. ownMoments and commentsOf narrow an accepted list to one user's
 * items. Each item's content is built by momentContent or commentContent, so a listed item yields
 * the same content as the write it stands for.
 */
#include "circle/MomentsReply.h"

#include "circle/MomentRecord.h"
#include "circle/ReplyInfoData.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

MomentsReply::Outcome MomentsReply::judge(const HttpResult &result)
{
    if (!result.ok())
        return Outcome::Failed;
    // A usable reply whose RetCode is anything but RetCodeOk is Refused, not Failed.
    return ServiceResult::read(result.json) == RetCodeOk ? Outcome::Ok : Outcome::Refused;
}

bool MomentsReply::accepted(const HttpResult &result)
{
    return result.ok() && ServiceResult::find(result.json) == RetCodeOk;
}

QString MomentsReply::momentContent(const QString &heldText)
{
    // A moment has no place part, so an empty string is passed.
    return UnknownWrite::contentOf(QStringLiteral("moment"), QString(), heldText);
}

QString MomentsReply::commentContent(qint64 momentId, qint64 replyCommentId, const QString &heldText)
{
    // The place of a comment is "momentId replyCommentId"; moment 42 with no reply target gives
    // "42 0" as commentsOf passes it.
    return UnknownWrite::contentOf(QStringLiteral("comment"), QStringLiteral("%1 %2").arg(momentId).arg(replyCommentId),
                                   heldText);
}

std::optional<QList<UnknownWrite::Listed>> MomentsReply::ownMoments(const HttpResult &result, qint64 posterId)
{
    if (judge(result) != Outcome::Ok)
        return std::nullopt;
    QList<UnknownWrite::Listed> listed;
    for (const WFMessageBody &moment :
         MomentRecord::toMessageBodies(result.json.value(QStringLiteral("moments")).toArray())) {
        // Only moments with a matching posterQzUserId are listed, each keyed by its
        // posterMomentId.
        if (moment.posterQzUserId == posterId)
            listed.append({moment.posterMomentId, momentContent(moment.posterContent)});
    }
    return listed;
}

std::optional<QList<UnknownWrite::Listed>> MomentsReply::commentsOf(const HttpResult &result, qint64 momentId,
                                                                    qint64 fromUserId)
{
    if (judge(result) != Outcome::Ok)
        return std::nullopt;
    QList<UnknownWrite::Listed> listed;
    for (const QJsonValue &item : result.json.value(QStringLiteral("comment")).toArray()) {
        const ReplyInfoData comment = ReplyInfoData::initWithDic(item.toObject());
        // Comments without an id are skipped, and a missing reply target counts as 0.
        if (comment.fromQzUserId == fromUserId && comment.commentId) {
            listed.append(
                {*comment.commentId, commentContent(momentId, comment.replycommentid.value_or(0), comment.textContent)});
        }
    }
    return listed;
}

std::optional<qint64> MomentsReply::createdMomentId(const HttpResult &result)
{
    const QJsonValue id = result.json.value(QStringLiteral("MomentId"));
    // The id must be a JSON number; an accepted reply without one yields none.
    if (!accepted(result) || !id.isDouble())
        return std::nullopt;
    return ServiceResult::integerValue(id);
}
