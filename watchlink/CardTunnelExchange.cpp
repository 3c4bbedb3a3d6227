#include "watchlink/CardTunnelExchange.h"

#include "watchlink/LinkLog.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchFrame.h"
#include "watchlink/WatchProtocol.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <thread>

namespace {

// How long a waiter watches for a change before it sleeps. A peer that
// answers within it (the in-process band, a band on a local socket) is
// followed without a sleep and a wake-up per APDU; a band over the air
// answers in milliseconds, and once its answers take longer than this the
// waiter sleeps at once.
constexpr qint64 kWatchNs = 200'000;

} // namespace

template <typename Change>
void CardTunnelExchange::change(Change apply)
{
    {
        QMutexLocker locker(&m_lock);
        apply();
    }
    // Told after the lock is free, so a waiter that watches the count takes
    // the lock at once. A sleeping waiter cannot miss the wake: it checked
    // the state under the lock before it slept.
    m_changes.fetch_add(1, std::memory_order_release);
    m_changed.wakeAll();
}

void CardTunnelExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdCardReady, [this](const WatchFrame &) {
        bool taken = false;
        change([&] {
            taken = m_readyAwaited != 0;
            if (taken) {
                m_resetok = 1;
                m_readyAwaited = 0;
            } else {
                ++m_droppedReadyFrames;
            }
        });
        if (!taken)
            LinkLog::write(QStringLiteral("vazev++card ready dropped: no connect awaits it"));
    });
    dispatcher.on(WatchCmdCardApduReply, [this](const WatchFrame &frame) {
        bool taken = false;
        change([&] {
            // One reply per APDU sent: a frame with none outstanding (a late
            // copy of an answer, or an answer to an APDU given up) is no
            // answer to anything.
            taken = m_outstanding != 0;
            if (taken) {
                m_reply = frame.body;
                m_replyTicket = m_outstanding;
                m_outstanding = 0;
            } else {
                ++m_droppedReplies;
            }
        });
        if (!taken)
            LinkLog::write(QStringLiteral("vazev++card reply of %1 bytes dropped: no APDU awaits one")
                               .arg(frame.body.size()));
    });
    dispatcher.on(WatchCmdCardDebugData, [](const WatchFrame &) {
        LinkLog::write(QStringLiteral("vazev++meet debug data section"));
    });
}

void CardTunnelExchange::linkClosed()
{
    // Without a link the channel is closed, whatever the band said before.
    change([this] {
        m_resetok = 0;
        m_reply.reset();
        m_outstanding = 0;
        m_readyAwaited = 0;
        ++m_epoch;
    });
}

int CardTunnelExchange::resetok() const
{
    QMutexLocker locker(&m_lock);
    return m_resetok;
}

void CardTunnelExchange::setResetok(int value)
{
    change([this, value] { m_resetok = value; });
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

quint64 CardTunnelExchange::newTicket()
{
    QMutexLocker locker(&m_lock);
    return ++m_lastTicket;
}

bool CardTunnelExchange::beginApdu(quint64 ticket)
{
    QMutexLocker locker(&m_lock);
    // Its waiter gave up: the APDU must not reach the card after its
    // operation ended.
    if (ticket <= m_givenUp)
        return false;
    m_reply.reset();
    m_outstanding = ticket;
    return true;
}

bool CardTunnelExchange::beginReady(quint64 ticket)
{
    QMutexLocker locker(&m_lock);
    if (ticket <= m_givenUp)
        return false;
    m_readyAwaited = ticket;
    return true;
}

int CardTunnelExchange::droppedReadyFrames() const
{
    QMutexLocker locker(&m_lock);
    return m_droppedReadyFrames;
}

int CardTunnelExchange::droppedReplies() const
{
    QMutexLocker locker(&m_lock);
    return m_droppedReplies;
}

CardTunnelExchange::Outcome CardTunnelExchange::giveUp(quint64 ticket, Outcome outcome)
{
    m_givenUp = std::max(m_givenUp, ticket);
    if (m_outstanding == ticket)
        m_outstanding = 0;
    if (m_readyAwaited == ticket)
        m_readyAwaited = 0;
    return outcome;
}

void CardTunnelExchange::notSent(quint64 ticket)
{
    change([this, ticket] { m_unsentTicket = ticket; });
}

bool CardTunnelExchange::changeWithin(quint64 seen, const QElapsedTimer &since) const
{
    while (m_changes.load(std::memory_order_acquire) == seen) {
        if (since.nsecsElapsed() >= kWatchNs)
            return false;
        std::this_thread::yield();
    }
    return true;
}

template <typename Done>
CardTunnelExchange::Outcome CardTunnelExchange::waitFor(quint64 epoch, quint64 ticket, int timeoutMs, Done done)
{
    QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer since;
    since.start();
    bool watch = m_lastAnswerNs.load(std::memory_order_relaxed) < kWatchNs;
    QMutexLocker locker(&m_lock);
    for (;;) {
        if (done()) {
            m_lastAnswerNs.store(since.nsecsElapsed(), std::memory_order_relaxed);
            return Outcome::Answered;
        }
        if (m_unsentTicket == ticket)
            return giveUp(ticket, Outcome::NotSent);
        if (m_epoch != epoch)
            return giveUp(ticket, Outcome::LinkEnded);
        if (watch) {
            const quint64 seen = m_changes.load(std::memory_order_acquire);
            locker.unlock();
            watch = changeWithin(seen, since);
            locker.relock();
            // The state is read again under the lock before any sleep: a
            // change made after the watch ended and before the relock woke
            // nobody.
            continue;
        }
        if (!m_changed.wait(&m_lock, deadline)) {
            if (!done())
                return giveUp(ticket, Outcome::TimedOut);
            m_lastAnswerNs.store(since.nsecsElapsed(), std::memory_order_relaxed);
            return Outcome::Answered;
        }
    }
}

CardTunnelExchange::Outcome CardTunnelExchange::waitReady(quint64 epoch, quint64 ticket, int timeoutMs)
{
    return waitFor(epoch, ticket, timeoutMs, [this] { return m_resetok != 0; });
}

CardTunnelExchange::Outcome CardTunnelExchange::waitReply(quint64 epoch, quint64 ticket, int timeoutMs,
                                                          QByteArray *reply)
{
    return waitFor(epoch, ticket, timeoutMs, [this, ticket, reply] {
        if (!m_reply || m_replyTicket != ticket)
            return false;
        *reply = *m_reply;
        m_reply.reset();
        return true;
    });
}
