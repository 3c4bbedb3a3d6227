#pragma once

#include "account/LoginReply.h"

#include <QObject>

class HttpResult;

// The login: the request, the judged reply, what a successful one stores,
// and the client id submission that follows every reply that came back as
// a login reply. One login runs at a time; the page shows the states and
// the outcome.
class LoginFlow : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, LoggingIn };
    Q_ENUM(State)

    explicit LoginFlow(QObject *parent = nullptr);

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::LoggingIn; }

    // Sends the login; refused (false) while one is running.
    bool start(const QString &phoneNumber, const QString &password);

signals:
    void stateChanged(LoginFlow::State state);
    // The reply's outcome; a LoggedIn reply is stored by then. A reply that
    // never came, or is no login reply, reads Malformed.
    void finished(LoginReply::Outcome outcome);

private:
    void replied(const HttpResult &result);
    void setState(State state);

    State m_state = State::Idle;
};
