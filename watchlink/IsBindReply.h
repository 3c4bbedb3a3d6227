#pragma once

#include <QJsonObject>
#include <QString>

// The service host's answer to "isbind": whether the chosen band is free to
// bind, and what the user is told when it is not.
class IsBindReply
{
public:
    enum class Outcome {
        Free,
        OwnDevice,   // bound to this user already
        OtherUsers,  // bound to someone else
        NotAnswered, // retCode missing or not 0 (strictly: a field needed missing or unreadable)
    };

    // The bind's reading: a missing or unreadable "binded" reads 0 (free);
    // the host's answer to the bind itself has the last word.
    static Outcome judge(const QJsonObject &reply, qint64 userId);
    // The same reply read only from fields that are there and readable: one
    // without "binded", or a bound band without a readable "userid", is
    // NotAnswered. What lets a band go reads it this way.
    static Outcome judgeStrictly(const QJsonObject &reply, qint64 userId);
    // The HUD text of an outcome that stops the bind; empty for Free.
    static QString text(Outcome outcome);
};
