/*
 * Loads one user's reply notices and, on a tap, the moment a notice belongs to, both through
 * ServiceRequest and judged by MomentsReply. Only moment requests carry a generation number.
 * Notice loads replace the list in the order their replies arrive.
 */
#include "circle/ReplyNotices.h"

#include "circle/CircleRequests.h"
#include "circle/MomentRecord.h"
#include "circle/MomentsReply.h"
#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

ReplyNotices::ReplyNotices(QObject *parent)
    : QObject(parent)
{
}

void ReplyNotices::load(bool sent, const QString &userId)
{
    ServiceRequest::send(CircleRequests::replyNotices(sent, userId, Clock::nowMs()), this, [this](const HttpResult &reply) {
        // Only a result that is not ok returns early and keeps the old list; a refused reply still
        // empties it below.
        if (!reply.ok())
            return;
        QList<MyMessageData> notices;
        if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok) {
            for (const QJsonValue &item : reply.json.value(QStringLiteral("data")).toArray())
                notices.append(MyMessageData::initWithDic(item.toObject()));
        }
        // The list is built locally and swapped in once, so readers never see a half-filled list.
        m_notices = notices;
        emit noticesChanged();
    });
}

void ReplyNotices::requestMomentDetail(qint64 momentId)
{
    // Example: a tap on moment A and then on moment B makes this 1 then 2, and A's late reply is
    // dropped.
    const int generation = ++m_detailGeneration;
    ServiceRequest::send(CircleRequests::getMomentDetail(momentId), this, [this, generation, momentId](const HttpResult &reply) {
        if (generation != m_detailGeneration)
            return; // a later tap replaces this one
        // A refused reply and an accepted one with an empty "moments" array both lead to
        // momentMissing. Only the first moment is used.
        const QList<WFMessageBody> moments = MomentsReply::judge(reply) == MomentsReply::Outcome::Ok
            ? MomentRecord::toMessageBodies(reply.json.value(QStringLiteral("moments")).toArray())
            : QList<WFMessageBody>();
        if (moments.isEmpty())
            emit momentMissing(momentId);
        else
            emit momentFound(momentId, moments.first());
    });
}
