#pragma once

#include <QObject>
#include <QString>

// Sends one care message to a relative (sendmessage) in the background. One
// message goes at a time; only a reply carrying RetCode 0 counts as sent,
// and any other end (refused, no code, no reply) leaves the text with the
// user to send again. Main thread only.
class CareMessageSender : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Sending, Sent, Failed };
    Q_ENUM(State)
    // What a send request did.
    enum class Start { Sending, EmptyText, Busy };
    Q_ENUM(Start)

    explicit CareMessageSender(QObject *parent = nullptr);

    State state() const { return m_state; }
    Start send(qint64 toUserId, const QString &text);

signals:
    void stateChanged(CareMessageSender::State state);

private:
    void setState(State state);

    State m_state = State::Idle;
};
