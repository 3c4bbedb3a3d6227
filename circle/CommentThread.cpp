#include "circle/CommentThread.h"

#include "circle/CircleRequests.h"
#include "circle/MomentsReply.h"
#include "platform/core/Clock.h"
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

void CommentThread::takeReplies(const HttpResult &reply)
{
    QList<ReplyInfoData> replies;
    for (const QJsonValue &item : reply.json.value(QStringLiteral("comment")).toArray())
        replies.append(ReplyInfoData::initWithDic(item.toObject()));
    m_replies = replies;
    setCommentCount(m_replies.size());
    emit repliesChanged();
}

void CommentThread::requestReplyData()
{
    const int generation = ++m_loadGeneration;
    ServiceRequest::send(CircleRequests::getComment(m_momentId), this, [this, generation](const HttpResult &reply) {
        if (generation != m_loadGeneration)
            return; // a later load replaces this one
        if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok)
            takeReplies(reply);
        emit loadEnded();
    });
}

bool CommentThread::send(const QString &text, const std::optional<ReplyInfoData> &replyTo)
{
    if (text.isEmpty() || m_sending)
        return false;
    const Pending send{text, replyTo ? replyTo->commentId.value_or(0) : 0,
                       replyTo ? replyTo->fromQzUserId.value_or(0) : m_posterUserId, Clock::nowMs()};
    m_sending = true;
    const bool sameAsPending = m_pending && m_pending->text == send.text
        && m_pending->replyCommentId == send.replyCommentId && m_pending->toUserId == send.toUserId;
    if (sameAsPending)
        lookForPending();
    else
        post(send);
    return true;
}

void CommentThread::lookForPending()
{
    ServiceRequest::send(CircleRequests::getComment(m_momentId), this, [this](const HttpResult &reply) {
        if (MomentsReply::judge(reply) != MomentsReply::Outcome::Ok) {
            sendEnded(WriteOutcome::ofFailedCheck(reply));
            return;
        }
        const Pending pending = *m_pending;
        if (MomentsReply::holdsComment(reply, ServiceRequest::userId(), pending.replyCommentId,
                                       ServiceRequest::rawTextAsSent(pending.text), pending.sinceMs)) {
            m_pending.reset();
            ++m_loadGeneration; // this list is newer than any load under way
            takeReplies(reply);
            sendEnded(WriteOutcome::Kind::Accepted);
            return;
        }
        post(pending);
    });
}

void CommentThread::post(const Pending &send)
{
    const HttpRequest request = CircleRequests::addComment(m_momentId, send.replyCommentId, send.toUserId, send.text);
    ServiceRequest::send(request, this, [this, send](const HttpResult &reply) {
        if (MomentsReply::accepted(reply)) {
            m_pending.reset();
            setCommentCount(m_commentCount + 1);
            requestReplyData();
            sendEnded(WriteOutcome::Kind::Accepted);
            return;
        }
        const WriteOutcome::Kind outcome = WriteOutcome::ofUnaccepted(reply);
        // The host may hold the comment: look from its first send on. A
        // check that found nothing before this send keeps its earlier start.
        if (outcome == WriteOutcome::Kind::Unknown)
            m_pending = send;
        sendEnded(outcome);
    });
}

void CommentThread::sendEnded(WriteOutcome::Kind outcome)
{
    m_sending = false;
    emit commentSent(outcome);
}
