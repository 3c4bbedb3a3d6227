#pragma once

#include <QObject>
#include <QString>

#include <optional>

class HttpResult;

// Sends one care message to a relative (sendmessage) in the background. One
// message goes at a time; only a reply carrying RetCode 0 counts as sent.
// Any other end leaves the text with the user to send again: refused (the
// host answered otherwise), unreachable (nothing reached the host) or
// unknown (it went out and no answer came). After an unknown end, sending
// the same text to the same relative first reads that relative's messages,
// and a care message of the own user with that text since the first send
// counts as sent: nothing goes twice. Main thread only.
class CareMessageSender : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Sending, Sent, Failed, Unreachable, Unknown };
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
    // A message whose result is not known, first sent at `sinceMs`.
    struct Pending
    {
        qint64 toUserId = 0;
        QString text;
        qint64 sinceMs = 0;
    };

    void setState(State state);
    void lookForPending();
    void post(const Pending &message);
    void endUnsent(const HttpResult &reply, bool check);

    State m_state = State::Idle;
    std::optional<Pending> m_pending;
};
