#pragma once

#include "circle/WriteOutcome.h"
#include "service/WriteOnce.h"

#include <QObject>
#include <QString>

class HttpResult;

// Sends one care message to a relative (sendmessage) in the background. One
// message goes at a time; only a reply carrying RetCode 0 counts as sent.
// Any other end leaves the text with the user to send again: refused (the
// host answered otherwise), unreachable (nothing reached the host) or
// unknown (it went out and no answer came, its connection closed, or a
// server error answered: the relative may have it). The user's own sent
// messages cannot be read, and the relative's are hers: an unknown message
// is kept for the user (WriteOnce), and sending the same text to the same
// relative again, from this page or one opened later, first ends in
// MayHaveArrived; only sendAgain, the user's choice, sends it.
class CareMessageSender : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Sending, Sent, Failed, Unreachable, Unknown, MayHaveArrived };
    Q_ENUM(State)
    // What a send request did.
    enum class Start { Sending, EmptyText, Busy };
    Q_ENUM(Start)

    explicit CareMessageSender(QObject *parent = nullptr);

    State state() const { return m_state; }
    // How the last send ended, for the words the user reads.
    const WriteOutcome &outcome() const { return m_outcome; }
    Start send(qint64 toUserId, const QString &text);
    // After MayHaveArrived: the user chose to send the same text again.
    Start sendAgain(qint64 toUserId, const QString &text);

signals:
    void stateChanged(CareMessageSender::State state);

private:
    Start start(qint64 toUserId, const QString &text, bool again);
    void setState(State state);
    void writeEnded(WriteOnce::Outcome outcome, const HttpResult &reply);

    State m_state = State::Idle;
    WriteOutcome m_outcome;
    WriteOnce *m_write;
};
