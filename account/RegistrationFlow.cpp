/*
 * Drives either registration or the password reset through its states. m_reset, fixed at
 * construction, picks the requests, the reply judges and the method names for the log. requestCode
 * and submit refuse while busy, enter a busy state, and send. Each reply first passes through
 * failed, then is judged; only then are the state set and the outcome emitted.
 */
#include "account/RegistrationFlow.h"

#include "account/AccountRequests.h"
#include "service/ServiceRequest.h"

RegistrationFlow::RegistrationFlow(bool reset, QObject *parent)
    : QObject(parent)
    , m_reset(reset)
{
}

bool RegistrationFlow::requestCode(const QString &phoneNumber)
{
    // Only RequestingCode and Submitting count as busy, so submit is also accepted from Idle or
    // Finished.
    if (isBusy())
        return false;
    // The state is set before sending, so a second tap during the request is refused.
    setState(State::RequestingCode);
    const HttpRequest request =
        m_reset ? AccountRequests::resetCode(phoneNumber) : AccountRequests::registrationCode(phoneNumber);
    ServiceRequest::send(request, this, [this](const HttpResult &result) { codeReply(result); });
    return true;
}

bool RegistrationFlow::submit(const QString &phoneNumber, const QString &password, const QString &again,
                              const QString &phoneCode)
{
    if (isBusy())
        return false;
    setState(State::Submitting);
    const HttpRequest request = m_reset ? AccountRequests::passwordChange(phoneNumber, password, again, phoneCode)
                                        : AccountRequests::registration(phoneNumber, password, again, phoneCode);
    ServiceRequest::send(request, this, [this](const HttpResult &result) { submitReply(result); });
    return true;
}

bool RegistrationFlow::failed(const HttpResult &result, const QString &method, State back)
{
    // An ok result goes on to judging even when its code is a refusal.
    if (result.ok())
        return false;
    AccountRequests::logFailure(method, result.errorText);
    // The state is set back before requestFailed is emitted, so listeners already see the earlier
    // state.
    setState(back);
    emit requestFailed();
    return true;
}

void RegistrationFlow::codeReply(const HttpResult &result)
{
    if (failed(result, m_reset ? QStringLiteral("appphonecodechange") : QStringLiteral("appphonecode"), State::Idle))
        return;
    const RegisterReply::Outcome outcome =
        m_reset ? RegisterReply::resetCode(result.json) : RegisterReply::registrationCode(result.json);
    // Any outcome other than Done returns to Idle, so a code can be requested again.
    setState(outcome == RegisterReply::Outcome::Done ? State::CodeSent : State::Idle);
    emit codeReplied(outcome);
}

void RegistrationFlow::submitReply(const HttpResult &result)
{
    if (failed(result, m_reset ? QStringLiteral("appchangepass") : QStringLiteral("appphonenew"), State::CodeSent))
        return;
    const RegisterReply::Outcome outcome =
        m_reset ? RegisterReply::passwordChange(result.json) : RegisterReply::registration(result.json);
    // Only a registration stores a profile; a password reset stores nothing.
    if (outcome == RegisterReply::Outcome::Done && !m_reset)
        RegisterReply::storeRegistration(result.json);
    // A failed submit returns to CodeSent, so the same code can be sent again with corrected
    // input.
    setState(outcome == RegisterReply::Outcome::Done ? State::Finished : State::CodeSent);
    emit submitReplied(outcome);
}

void RegistrationFlow::setState(State state)
{
    // Repeating the same state emits no stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
