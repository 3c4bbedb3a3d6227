#pragma once

#include "circle/ReplyInfoData.h"
#include "circle/WriteOutcome.h"
#include "service/WriteOnce.h"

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
// count then grows by one and the comments load again. A send goes once
// (WriteOnce): the moment's comments are read first, so that a send whose
// result is not known (no answer, a closed connection, a server error) can
// be looked up; it is kept for the user, and sending the same text to the
// same comment again, from this thread or one opened later, first reads the
// moment's comments: when the host holds it since the first send, it counts
// as sent and nothing goes twice. Main thread only.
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
    bool isSending() const { return m_write->isRunning(); }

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
    void commentSent(const WriteOutcome &outcome);

private:
    void setCommentCount(qint64 count);
    // The comments of an accepted load become the list.
    void takeReplies(const HttpResult &reply);
    void writeEnded(WriteOnce::Outcome outcome, const HttpResult &reply);

    qint64 m_momentId = 0;
    qint64 m_posterUserId = 0;
    qint64 m_commentCount = 0;
    QList<ReplyInfoData> m_replies;
    WriteOnce *m_write;
    int m_loadGeneration = 0;
};
