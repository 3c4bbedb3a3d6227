/*
 * Sends one care message through a WriteOnce and turns how it ended into the sender's state. start
 * refuses while Sending or for empty text, moves to Sending, and hands WriteOnce the write.
 * WriteOnce's ended signal then sets one final state, and each change is emitted as stateChanged.
 */
#include "circle/CareMessageSender.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"

CareMessageSender::CareMessageSender(QObject *parent)
    : QObject(parent)
    , m_write(new WriteOnce(this))
{
    connect(m_write, &WriteOnce::ended, this,
            [this](WriteOnce::Outcome outcome, const HttpResult &reply) { writeEnded(outcome, reply); });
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
    // Built from the recipient and the text, so the same text to the same relative gives the same
    // content.
    const QString content = UnknownWrite::contentOf(QStringLiteral("care"), QString::number(toUserId), text);
    const WriteOnce::Write write{content, content, RelationRequests::sendMessage(toUserId, text),
                                 [](const HttpResult &reply) { return RelationService::succeeded(reply); },
                                 std::nullopt, {}};
    if (again)
        m_write->sendAgain(write);
    else
        m_write->send(write);
    return Start::Sending;
}

void CareMessageSender::writeEnded(WriteOnce::Outcome outcome, const HttpResult &reply)
{
    m_outcome = WriteOutcome::of(outcome, reply);
    // AskFirst overrides whatever kind m_outcome records: the user must choose sendAgain.
    if (outcome == WriteOnce::Outcome::AskFirst) {
        setState(State::MayHaveArrived);
        return;
    }
    // Each kind ends in its own state; Sending is left only here or through AskFirst.
    switch (m_outcome.kind) {
    case WriteOutcome::Kind::Accepted:
        setState(State::Sent);
        return;
    case WriteOutcome::Kind::Refused:
        setState(State::Failed);
        return;
    case WriteOutcome::Kind::Unreachable:
        setState(State::Unreachable);
        return;
    case WriteOutcome::Kind::Unknown:
        setState(State::Unknown);
        return;
    }
}

void CareMessageSender::setState(State state)
{
    // The state is set before the signal, so a slot that reads state() sees the new value.
    m_state = state;
    emit stateChanged(state);
}
