#include "circle/CareMessageSender.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "service/ServiceRequest.h"

CareMessageSender::CareMessageSender(QObject *parent)
    : QObject(parent)
    , m_write(new WriteOnce(this))
{
    connect(m_write, &WriteOnce::ended, this, [this](WriteOnce::Outcome outcome) { writeEnded(outcome); });
}

CareMessageSender::Start CareMessageSender::send(qint64 toUserId, const QString &text)
{
    return start(toUserId, text, false);
}

CareMessageSender::Start CareMessageSender::sendAgain(qint64 toUserId, const QString &text)
{
    return start(toUserId, text, true);
}

CareMessageSender::Start CareMessageSender::start(qint64 toUserId, const QString &text, bool again)
{
    if (m_state == State::Sending)
        return Start::Busy;
    if (text.isEmpty())
        return Start::EmptyText;
    setState(State::Sending);
    const WriteOnce::Write write{
        QStringLiteral("care %1\n").arg(toUserId) + ServiceRequest::rawTextAsSent(text),
        RelationRequests::sendMessage(toUserId, text),
        [](const HttpResult &reply) { return RelationService::succeeded(reply); }, std::nullopt};
    if (again)
        m_write->sendAgain(write);
    else
        m_write->send(write);
    return Start::Sending;
}

void CareMessageSender::writeEnded(WriteOnce::Outcome outcome)
{
    switch (outcome) {
    case WriteOnce::Outcome::Accepted:
    case WriteOnce::Outcome::Found:
        setState(State::Sent);
        return;
    case WriteOnce::Outcome::Refused:
    case WriteOnce::Outcome::NotSent:
        setState(State::Failed);
        return;
    case WriteOnce::Outcome::Unreachable:
        setState(State::Unreachable);
        return;
    case WriteOnce::Outcome::Unknown:
        setState(State::Unknown);
        return;
    case WriteOnce::Outcome::AskFirst:
        setState(State::MayHaveArrived);
        return;
    }
}

void CareMessageSender::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}
