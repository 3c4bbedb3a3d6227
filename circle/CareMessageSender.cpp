#include "circle/CareMessageSender.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "circle/WriteOutcome.h"
#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"

CareMessageSender::CareMessageSender(QObject *parent)
    : QObject(parent)
{
}

CareMessageSender::Start CareMessageSender::send(qint64 toUserId, const QString &text)
{
    if (m_state == State::Sending)
        return Start::Busy;
    if (text.isEmpty())
        return Start::EmptyText;
    setState(State::Sending);
    if (m_pending && m_pending->toUserId == toUserId && m_pending->text == text)
        lookForPending();
    else
        post({toUserId, text, Clock::nowMs()});
    return Start::Sending;
}

void CareMessageSender::lookForPending()
{
    const Pending pending = *m_pending;
    ServiceRequest::send(RelationRequests::messagesOf(pending.toUserId), this, [this, pending](const HttpResult &reply) {
        if (!RelationService::succeeded(reply)) {
            endUnsent(reply, true);
            return;
        }
        if (RelationService::holdsCareMessage(reply, ServiceRequest::userId(),
                                              ServiceRequest::rawTextAsSent(pending.text), pending.sinceMs)) {
            m_pending.reset();
            setState(State::Sent);
            return;
        }
        post(pending);
    });
}

void CareMessageSender::post(const Pending &message)
{
    ServiceRequest::send(RelationRequests::sendMessage(message.toUserId, message.text), this,
                         [this, message](const HttpResult &reply) {
                             if (RelationService::succeeded(reply)) {
                                 m_pending.reset();
                                 setState(State::Sent);
                                 return;
                             }
                             // The relative may have it: look from its first send on.
                             if (WriteOutcome::ofUnaccepted(reply) == WriteOutcome::Kind::Unknown)
                                 m_pending = message;
                             endUnsent(reply, false);
                         });
}

void CareMessageSender::endUnsent(const HttpResult &reply, bool check)
{
    switch (check ? WriteOutcome::ofFailedCheck(reply) : WriteOutcome::ofUnaccepted(reply)) {
    case WriteOutcome::Kind::Unreachable:
        setState(State::Unreachable);
        return;
    case WriteOutcome::Kind::Unknown:
        setState(State::Unknown);
        return;
    case WriteOutcome::Kind::Accepted:
    case WriteOutcome::Kind::Refused:
        break;
    }
    setState(State::Failed);
}

void CareMessageSender::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}
