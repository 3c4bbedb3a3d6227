#include "circle/CareMessageSender.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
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
    ServiceRequest::send(RelationRequests::sendMessage(toUserId, text), this, [this](const HttpResult &result) {
        setState(RelationService::succeeded(result) ? State::Sent : State::Failed);
    });
    return Start::Sending;
}

void CareMessageSender::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}
