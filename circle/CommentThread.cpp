#include "circle/CommentThread.h"

#include "circle/CircleRequests.h"
#include "circle/MomentsReply.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

CommentThread::CommentThread(QObject *parent)
    : QObject(parent)
{
}

void CommentThread::setMoment(qint64 momentId, qint64 posterUserId, qint64 commentCount)
{
    m_momentId = momentId;
    m_posterUserId = posterUserId;
    m_commentCount = commentCount;
}

void CommentThread::setCommentCount(qint64 count)
{
    m_commentCount = count;
    emit commentCountChanged(m_momentId, count);
}

void CommentThread::requestReplyData()
{
    const int generation = ++m_loadGeneration;
    ServiceRequest::send(CircleRequests::getComment(m_momentId), this, [this, generation](const HttpResult &reply) {
        if (generation != m_loadGeneration)
            return; // a later load replaces this one
        if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok) {
            QList<ReplyInfoData> replies;
            for (const QJsonValue &item : reply.json.value(QStringLiteral("comment")).toArray())
                replies.append(ReplyInfoData::initWithDic(item.toObject()));
            m_replies = replies;
            setCommentCount(m_replies.size());
            emit repliesChanged();
        }
        emit loadEnded();
    });
}

bool CommentThread::send(const QString &text, const std::optional<ReplyInfoData> &replyTo)
{
    if (text.isEmpty() || m_sending)
        return false;
    const qint64 toUserId = replyTo ? replyTo->fromQzUserId.value_or(0) : m_posterUserId;
    const qint64 replyCommentId = replyTo ? replyTo->commentId.value_or(0) : 0;
    m_sending = true;
    ServiceRequest::send(CircleRequests::addComment(m_momentId, replyCommentId, toUserId, text), this,
                         [this](const HttpResult &reply) {
                             m_sending = false;
                             const bool accepted = MomentsReply::accepted(reply);
                             if (accepted) {
                                 setCommentCount(m_commentCount + 1);
                                 requestReplyData();
                             }
                             emit commentSent(accepted, !MomentsReply::unanswered(reply));
                         });
    return true;
}
