/*
 * Keeps follows as ordered (from, to) pairs, relatives as one-sided rows, and all messages in one
 * list in send order. A relative request is a Request message that answer rewrites in place to
 * Approved or Rejected. Approval adds two rows, one per side, each with its own id. A user's
 * messages, of every type, are read and marked read together.
 */
#include "sim/servicehost/SimRelations.h"

void SimRelations::follow(qint64 from, qint64 to)
{
    // A follow that already exists is not added twice.
    if (!follows(from, to))
        m_follows.append({from, to});
}

void SimRelations::unfollow(qint64 from, qint64 to)
{
    // Unfollowing an absent pair changes nothing.
    m_follows.removeAll(QPair<qint64, qint64>{from, to});
}

QList<qint64> SimRelations::fansOf(qint64 userId) const
{
    QList<qint64> fans;
    // Results keep insertion order, oldest follow first.
    for (const auto &[from, to] : m_follows) {
        if (to == userId)
            fans.append(from);
    }
    return fans;
}

QList<qint64> SimRelations::followsOf(qint64 userId) const
{
    QList<qint64> followed;
    for (const auto &[from, to] : m_follows) {
        if (from == userId)
            followed.append(to);
    }
    return followed;
}

QList<SimRelations::Relative> SimRelations::relativesOf(qint64 userId) const
{
    QList<Relative> out;
    for (const Relative &relative : m_relatives) {
        if (relative.userId == userId)
            out.append(relative);
    }
    return out;
}

bool SimRelations::areRelatives(qint64 a, qint64 b) const
{
    // Only one side is checked; addSide and cancel always add or remove both sides together.
    return std::any_of(m_relatives.cbegin(), m_relatives.cend(),
                       [a, b](const Relative &relative) { return relative.userId == a && relative.otherId == b; });
}

SimRelations::AddResult SimRelations::requestRelative(qint64 from, qint64 to, qint64 nowMs)
{
    // No message is sent to someone who is already a relative.
    if (areRelatives(from, to))
        return AddResult::AlreadyRelative;
    // A new request replaces one still waiting from the same user.
    m_messages.removeIf([from, to](const Message &message) {
        return message.type == Request && message.fromUserId == from && message.toUserId == to;
    });
    m_messages.append(Message{to, from, Request, QString(), nowMs, false});
    return AddResult::Sent;
}

bool SimRelations::answer(qint64 to, qint64 from, bool approve, qint64 nowMs)
{
    // Only the first pending match is answered; requestRelative keeps at most one per pair.
    for (Message &message : m_messages) {
        if (message.type != Request || message.toUserId != to || message.fromUserId != from)
            continue;
        message.type = approve ? Approved : Rejected;
        message.updateTime = nowMs;
        // This guards against duplicate rows when both users had asked each other. Example: A asks
        // B and B asks A; B approves A's request; A then approves B's, which marks that message
        // without adding rows.
        if (approve && !areRelatives(to, from)) {
            addSide(to, from, nowMs);
            addSide(from, to, nowMs);
        }
        return true;
    }
    return false;
}

void SimRelations::addSide(qint64 userId, qint64 otherId, qint64 nowMs)
{
    // Ids start at 7001, only increase, and are never reused after a cancel, so each side keeps
    // its own remark.
    m_relatives.append(Relative{m_nextRelativeId++, userId, otherId, QString(), nowMs});
}

void SimRelations::cancel(qint64 a, qint64 b)
{
    // Both rows go, whichever side asks.
    m_relatives.removeIf([a, b](const Relative &relative) {
        return (relative.userId == a && relative.otherId == b) || (relative.userId == b && relative.otherId == a);
    });
}

bool SimRelations::setRemark(qint64 relativeId, const QString &remark)
{
    // A remark changes only the side that owns that relativeId.
    for (Relative &relative : m_relatives) {
        if (relative.relativeId == relativeId) {
            relative.remark = remark;
            return true;
        }
    }
    return false;
}

void SimRelations::sendCare(qint64 from, qint64 to, const QString &text, qint64 nowMs)
{
    // A care message needs no existing relation.
    m_messages.append(Message{to, from, Care, text, nowMs, false});
}

QList<SimRelations::Message> SimRelations::messagesTo(qint64 userId) const
{
    QList<Message> out;
    for (const Message &message : m_messages) {
        if (message.toUserId == userId)
            out.append(message);
    }
    return out;
}

void SimRelations::markRead(qint64 userId)
{
    // Every message to the user is marked read, requests and answers included.
    for (Message &message : m_messages) {
        if (message.toUserId == userId)
            message.read = true;
    }
}

int SimRelations::unreadCount(qint64 userId) const
{
    return int(std::count_if(m_messages.cbegin(), m_messages.cend(), [userId](const Message &message) {
        return message.toUserId == userId && !message.read;
    }));
}
