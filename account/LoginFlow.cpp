/*
 * Runs one login at a time. start refuses while running; replied judges the reply, returns to
 * Idle, stores a successful login, emits finished, then submits the push client id.
 */
#include "account/LoginFlow.h"

#include "account/AccountRequests.h"
#include "account/ClientIdSubmission.h"
#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"

#include <QPointer>

LoginFlow::LoginFlow(QObject *parent)
    : QObject(parent)
{
}

bool LoginFlow::start(const QString &phoneNumber, const QString &password)
{
    // A second start while one is running sends nothing and returns false.
    if (isRunning())
        return false;
    setState(State::LoggingIn);
    ServiceRequest::send(AccountRequests::login(phoneNumber, password), this,
                         [this](const HttpResult &result) { replied(result); });
    return true;
}

void LoginFlow::replied(const HttpResult &result)
{
    const LoginReply::Outcome outcome = result.ok() ? LoginReply::judge(result.json) : LoginReply::Outcome::Malformed;
    // Idle comes before finished, so a slot may call start again at once.
    setState(State::Idle);
    if (outcome == LoginReply::Outcome::Malformed) {
        // No reply, an error status, a body that is not a login reply:
        // nothing is stored and no client id goes out.
        AccountRequests::logFailure(QStringLiteral("applogin"),
                                    result.ok() ? QStringLiteral("no ErrCode, or success without a valid UserId or currentMac")
                                                : result.errorText);
        emit finished(outcome);
        return;
    }
    // Only LoggedIn is stored; other judged outcomes still submit the client id below.
    if (outcome == LoginReply::Outcome::LoggedIn)
        LoginReply::store(result.json, Clock::nowMs());
    // A slot on finished may delete this flow, so it is checked before being used again.
    const QPointer<LoginFlow> self(this);
    emit finished(outcome);
    if (self)
        ClientIdSubmission::submit(this);
}

void LoginFlow::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
