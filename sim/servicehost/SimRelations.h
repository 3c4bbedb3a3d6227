#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Who follows whom and who is whose relative on the simulated host, with
// the relative messages (care messages, requests and their answers). Any
// numeric user id may take part, with or without an account.
class SimRelations
{
public:
    // One side of a relation: `userId` sees `otherId` as a relative under
    // `relativeId`, with the remark `userId` gave.
    struct Relative
    {
        qint64 relativeId = 0;
        qint64 userId = 0;
        qint64 otherId = 0;
        QString remark;
        qint64 updateTime = 0;
    };
    enum MessageType { Care = 0, Request = 1, Approved = 2, Rejected = 3 };
    struct Message
    {
        qint64 toUserId = 0;
        qint64 fromUserId = 0;
        int type = Care;
        QString text;
        qint64 updateTime = 0;
        bool read = false;
    };
    enum class AddResult { Sent, AlreadyRelative };

    bool follows(qint64 from, qint64 to) const { return m_follows.contains({from, to}); }
    void follow(qint64 from, qint64 to);
    void unfollow(qint64 from, qint64 to);
    // The users following `userId` (fans), oldest follow first.
    QList<qint64> fansOf(qint64 userId) const;
    // The users `userId` follows.
    QList<qint64> followsOf(qint64 userId) const;

    QList<Relative> relativesOf(qint64 userId) const;
    bool areRelatives(qint64 a, qint64 b) const;
    // A request from `from` to `to`, unless they are relatives already.
    AddResult requestRelative(qint64 from, qint64 to, qint64 nowMs);
    // `to` answers the pending request of `from`; false without one.
    bool answer(qint64 to, qint64 from, bool approve, qint64 nowMs);
    // Both sides of the relation go.
    void cancel(qint64 a, qint64 b);
    bool setRemark(qint64 relativeId, const QString &remark);
    void sendCare(qint64 from, qint64 to, const QString &text, qint64 nowMs);
    // The user's messages, oldest first; reading them marks them read.
    QList<Message> messagesTo(qint64 userId) const;
    void markRead(qint64 userId);
    int unreadCount(qint64 userId) const;

private:
    void addSide(qint64 userId, qint64 otherId, qint64 nowMs);

    QList<QPair<qint64, qint64>> m_follows;
    QList<Relative> m_relatives;
    QList<Message> m_messages;
    qint64 m_nextRelativeId = 7001;
};
