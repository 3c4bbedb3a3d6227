#pragma once

#include "account/RegisterReply.h"

#include <QObject>

class HttpResult;

// Registration and the password reset: the code request for a phone number,
// then the code with the new password. A registration that the host accepts
// stores the new user's profile before it is reported. One request runs at
// a time; the pages show the states and the outcomes.
class RegistrationFlow : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, RequestingCode, CodeSent, Submitting, Finished };
    Q_ENUM(State)

    // `reset`: the password reset's requests instead of registration's.
    explicit RegistrationFlow(bool reset, QObject *parent = nullptr);

    State state() const { return m_state; }
    bool isBusy() const { return m_state == State::RequestingCode || m_state == State::Submitting; }
    bool isReset() const { return m_reset; }

    // Each is refused (false) while a request runs.
    bool requestCode(const QString &phoneNumber);
    bool submit(const QString &phoneNumber, const QString &password, const QString &again, const QString &phoneCode);

signals:
    void stateChanged(RegistrationFlow::State state);
    // The judged reply of the code request (RegisterReply::resetCode or
    // registrationCode).
    void codeReplied(RegisterReply::Outcome outcome);
    // The judged reply of the registration or the password change.
    void submitReplied(RegisterReply::Outcome outcome);
    // A request that got no usable reply; the cause is in the user log.
    void requestFailed();

private:
    void codeReply(const HttpResult &result);
    void submitReply(const HttpResult &result);
    bool failed(const HttpResult &result, const QString &method, State back);
    void setState(State state);

    const bool m_reset;
    State m_state = State::Idle;
};
