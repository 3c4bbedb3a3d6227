#pragma once

#include "circle/ReplyInfoData.h"
#include "circle/WriteOutcome.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The comments of one moment and the sends on it. A load replaces the
// comments only with an accepted reply (RetCode 0) and makes the moment's
// comment count their number; the reply of a load that a later load
// replaced is dropped. A send comments on the moment, addressed to its
// poster, or replies to one comment, addressed to that comment's writer;
// one send runs at a time, and only a reply carrying RetCode 0 counts: the
// count then grows by one and the comments load again. A send that got no
// answer has an unknown result; sending the same text to the same comment
// again first reads the moment's comments, and when the host holds it since
// the first send, it counts as sent and nothing goes twice. Main thread only.
class CommentThread : public QObject
{
    Q_OBJECT
public:
    explicit CommentThread(QObject *parent = nullptr);

    // The moment, its poster and the comment count the opener knows.
    void setMoment(qint64 momentId, qint64 posterUserId, qint64 commentCount);
    qint64 momentId() const { return m_momentId; }
    qint64 commentCount() const { return m_commentCount; }
    const QList<ReplyInfoData> &replies() const { return m_replies; }
    bool isSending() const { return m_sending; }

    void requestReplyData();
    // Sends `text` as a comment on the moment, or as a reply to `replyTo`.
    // False, with nothing sent, for an empty text or while a send runs.
    bool send(const QString &text, const std::optional<ReplyInfoData> &replyTo);

signals:
    // A load's reply arrived (taken or not), or it failed; a superseded load
    // ends silently.
    void loadEnded();
    void repliesChanged();
    void commentCountChanged(qint64 momentId, qint64 commentCount);
    // A send ended: Accepted only with RetCode 0 (or found held by the host).
    void commentSent(WriteOutcome::Kind outcome);

private:
    // A send whose result is not known, first sent at `sinceMs`.
    struct Pending
    {
        QString text;
        qint64 replyCommentId = 0;
        qint64 toUserId = 0;
        qint64 sinceMs = 0;
    };

    void setCommentCount(qint64 count);
    // The comments of an accepted load become the list.
    void takeReplies(const HttpResult &reply);
    void lookForPending();
    void post(const Pending &send);
    void sendEnded(WriteOutcome::Kind outcome);

    qint64 m_momentId = 0;
    qint64 m_posterUserId = 0;
    qint64 m_commentCount = 0;
    QList<ReplyInfoData> m_replies;
    bool m_sending = false;
    std::optional<Pending> m_pending;
    int m_loadGeneration = 0;
};
