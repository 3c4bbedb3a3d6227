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
        NotAnswered, // retCode missing or not 0
    };

    static Outcome judge(const QJsonObject &reply, qint64 userId);
    // The HUD text of an outcome that stops the bind; empty for Free.
    static QString text(Outcome outcome);
};
