#include "watchlink/CardTunnelExchange.h"

#include "watchlink/LinkLog.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchFrame.h"
#include "watchlink/WatchProtocol.h"

#include <QDeadlineTimer>

void CardTunnelExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdCardReady, [this](const WatchFrame &) { setResetok(1); });
    dispatcher.on(WatchCmdCardApduReply, [this](const WatchFrame &frame) {
        QMutexLocker locker(&m_lock);
        m_reply = frame.body;
        m_changed.wakeAll();
    });
    dispatcher.on(WatchCmdCardDebugData, [](const WatchFrame &) {
        LinkLog::write(QStringLiteral("vazev++meet debug data section"));
    });
}

void CardTunnelExchange::linkClosed()
{
    QMutexLocker locker(&m_lock);
    // Without a link the channel is closed, whatever the band said before.
    m_resetok = 0;
    m_reply.reset();
    ++m_epoch;
    m_changed.wakeAll();
}

int CardTunnelExchange::resetok() const
{
    QMutexLocker locker(&m_lock);
    return m_resetok;
}

void CardTunnelExchange::setResetok(int value)
{
    QMutexLocker locker(&m_lock);
    m_resetok = value;
    m_changed.wakeAll();
}

quint64 CardTunnelExchange::linkEpoch() const
{
    QMutexLocker locker(&m_lock);
    return m_epoch;
}

void CardTunnelExchange::clearReply()
{
    QMutexLocker locker(&m_lock);
    m_reply.reset();
}

bool CardTunnelExchange::hasReply() const
{
    QMutexLocker locker(&m_lock);
    return m_reply.has_value();
}

std::optional<QByteArray> CardTunnelExchange::takeReply()
{
    QMutexLocker locker(&m_lock);
    std::optional<QByteArray> reply;
    reply.swap(m_reply);
    return reply;
}

template <typename Done>
CardTunnelExchange::Outcome CardTunnelExchange::waitFor(quint64 epoch, int timeoutMs, Done done)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&m_lock);
    for (;;) {
        if (done())
            return Outcome::Answered;
        if (m_epoch != epoch)
            return Outcome::LinkEnded;
        if (!m_changed.wait(&m_lock, deadline))
            return done() ? Outcome::Answered : Outcome::TimedOut;
    }
}

CardTunnelExchange::Outcome CardTunnelExchange::waitReady(quint64 epoch, int timeoutMs)
{
    return waitFor(epoch, timeoutMs, [this] { return m_resetok != 0; });
}

CardTunnelExchange::Outcome CardTunnelExchange::waitReply(quint64 epoch, int timeoutMs, QByteArray *reply)
{
    return waitFor(epoch, timeoutMs, [this, reply] {
        if (!m_reply)
            return false;
        *reply = *m_reply;
        m_reply.reset();
        return true;
    });
}
