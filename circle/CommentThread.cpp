/*
 * Keeps one moment's comment list and comment count, and sends comments through a WriteOnce. Loads
 * go through ServiceRequest tagged with a generation number, so only the newest load's reply is
 * applied; a send that ends Found also bumps the generation, since its look-up reply already
 * carries the list. An accepted send raises the count by one at once and then reloads, and
 * takeReplies then sets the count to the list's size. setMoment should come before any load or
 * send, as both read the moment and poster ids it sets.
 */
#include "circle/CommentThread.h"

#include "circle/CircleRequests.h"
#include "circle/MomentsReply.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

CommentThread::CommentThread(QObject *parent)
    : QObject(parent)
    , m_write(new WriteOnce(this))
{
    // Forwards the write's end to writeEnded; m_write is parented to this object, so the
    // connection lasts as long as the thread.
    connect(m_write, &WriteOnce::ended, this,
            [this](WriteOnce::Outcome outcome, const HttpResult &reply) { writeEnded(outcome, reply); });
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
    // Emitted on every set, changed or not, with the moment id so listeners can tell moments
    // apart.
    emit commentCountChanged(m_momentId, count);
}

void CommentThread::takeReplies(const HttpResult &reply)
{
    QList<ReplyInfoData> replies;
    // A reply without a "comment" array gives an empty list, which still replaces the old one and
    // sets the count to 0.
    for (const QJsonValue &item : reply.json.value(QStringLiteral("comment")).toArray())
        replies.append(ReplyInfoData::initWithDic(item.toObject()));
    m_replies = replies;
    setCommentCount(m_replies.size());
    emit repliesChanged();
}

void CommentThread::requestReplyData()
{
    // Each load takes a fresh generation; a callback whose generation no longer matches was
    // overtaken by a later load or a Found send and does nothing.
    const int generation = ++m_loadGeneration;
    ServiceRequest::send(CircleRequests::getComment(m_momentId), this, [this, generation](const HttpResult &reply) {
        if (generation != m_loadGeneration)
            return; // a later load replaces this one
        // loadEnded fires whether or not the reply was accepted; a rejected reply leaves the list
        // and count as they were.
        if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok)
            takeReplies(reply);
        emit loadEnded();
    });
}

bool CommentThread::send(const QString &text, const std::optional<ReplyInfoData> &replyTo)
{
    if (text.isEmpty() || m_write->isRunning())
        return false;
    // A missing comment id or writer becomes 0; replyCommentId 0 makes the request a comment on
    // the moment.
    const qint64 replyCommentId = replyTo ? replyTo->commentId.value_or(0) : 0;
    const qint64 toUserId = replyTo ? replyTo->fromQzUserId.value_or(0) : m_posterUserId;
    const qint64 momentId = m_momentId;
    const qint64 ownId = ServiceRequest::userId();
    // The look-up rereads the moment's comments and lets MomentsReply pick out the own user's;
    // momentId and ownId are captured by value, so a later setMoment does not change what it looks
    // for.
    UnknownWrite::LookUp lookUp{CircleRequests::getComment(momentId), [momentId, ownId](const HttpResult &reply) {
                                    return MomentsReply::commentsOf(reply, momentId, ownId);
                                }};
    // Built only from moment, target comment and text, so sending the same text to the same
    // comment again yields the same value.
    const QString content = MomentsReply::commentContent(momentId, replyCommentId, text);
    m_write->send({content, content, CircleRequests::addComment(momentId, replyCommentId, toUserId, text),
                   &MomentsReply::accepted, lookUp, {}});
    return true;
}

void CommentThread::writeEnded(WriteOnce::Outcome outcome, const HttpResult &reply)
{
    if (outcome == WriteOnce::Outcome::Found) {
        ++m_loadGeneration; // this list is newer than any load under way
        // The count then comes from the list's size rather than from adding one.
        takeReplies(reply);
    } else if (outcome == WriteOnce::Outcome::Accepted) {
        // The count rises at once; the reload started next replaces it with the list's size when
        // its reply is accepted.
        setCommentCount(m_commentCount + 1);
        requestReplyData();
    }
    // Emitted for every outcome, including those that change nothing here.
    emit commentSent(WriteOutcome::of(outcome, reply));
}
