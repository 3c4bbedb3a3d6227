#pragma once

#include "watchlink/WatchExchange.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <optional>

// The band's card channel on FFF6: whether the band reported it open (the
// card-ready frame), and the reply to the APDU last sent. The APDU handler
// waits here on its own thread while the GUI thread delivers frames; every
// read and write of the state is under one lock, and a waiter sleeps on a
// condition until the frame it waits for comes, the link ends or its time
// runs out (while the peer answers within a fraction of a millisecond, it
// first watches for the answer briefly instead). The end of a link wakes
// every waiter.
class CardTunnelExchange : public WatchExchange
{
public:
    enum class Outcome { Answered, NotSent, LinkEnded, TimedOut };

    void attach(WatchDispatcher &dispatcher) override;
    void linkClosed() override;

    // 1 while the band reports the channel open, 0 otherwise.
    int resetok() const;
    void setResetok(int value);

    // A count of ended links: a waiter reads it before it asks the band for
    // something, so a link ending in between is not missed.
    quint64 linkEpoch() const;
    // Drops a reply not taken yet, so a late one never answers a later APDU.
    void clearReply();
    bool hasReply() const;
    // Takes the reply that arrived since the last clear or take, if any.
    std::optional<QByteArray> takeReply();

    // A request to the band from a waiter on another thread: the waiter takes
    // a ticket and queues the request for the GUI thread, which tells when it
    // could not go out. For an APDU the GUI thread names the ticket as it
    // sends the frame, dropping any reply not taken (a late one never answers
    // this APDU); the next reply answers that ticket only, and a reply frame
    // while no APDU is outstanding is dropped and logged. beginApdu is false
    // when the ticket's waiter already gave up: the frame is not to be sent.
    quint64 newTicket();
    bool beginApdu(quint64 ticket);
    // The same for the card-ready frame: the GUI thread names the connect's
    // ticket as it switches the channel on, and the next card-ready frame
    // answers that connect only. One that comes while no connect awaits it
    // (late, after its connect gave up) opens nothing.
    bool beginReady(quint64 ticket);
    // Card-ready frames dropped since the tunnel was made.
    int droppedReadyFrames() const;
    void notSent(quint64 ticket);
    // Reply frames dropped since the tunnel was made.
    int droppedReplies() const;

    // Wait for the card-ready frame, or the reply to `ticket` (taken into
    // `reply`), within `timeoutMs`: NotSent when the request of `ticket`
    // could not go out, LinkEnded when a link ended after `epoch` was read.
    Outcome waitReady(quint64 epoch, quint64 ticket, int timeoutMs);
    Outcome waitReply(quint64 epoch, quint64 ticket, int timeoutMs, QByteArray *reply);

private:
    template <typename Done>
    Outcome waitFor(quint64 epoch, quint64 ticket, int timeoutMs, Done done);
    // Under the lock: the waiter of `ticket` stops waiting with `outcome`.
    Outcome giveUp(quint64 ticket, Outcome outcome);

    // Applies a change of state under the lock, then wakes the waiters; the
    // changes are also counted for a waiter that watches briefly before it sleeps.
    template <typename Change>
    void change(Change apply);
    // Watches the count of changes until it moves (true) or the watch time,
    // counted from `since`, is over.
    bool changeWithin(quint64 seen, const QElapsedTimer &since) const;

    mutable QMutex m_lock;
    QWaitCondition m_changed;
    std::atomic<quint64> m_changes = 0;
    // How long the last answered wait took: a waiter watches before it sleeps
    // only while answers come within the watch time.
    std::atomic<qint64> m_lastAnswerNs = 0;
    int m_resetok = 0;
    std::optional<QByteArray> m_reply;
    quint64 m_epoch = 0;
    quint64 m_lastTicket = 0;
    quint64 m_outstanding = 0; // the APDU sent and not answered yet, if any
    quint64 m_readyAwaited = 0; // the connect that switched the channel on, until the band answers
    quint64 m_replyTicket = 0; // the APDU m_reply answers
    quint64 m_unsentTicket = 0;
    quint64 m_givenUp = 0;     // the last ticket whose waiter stopped unanswered
    int m_droppedReplies = 0;
    int m_droppedReadyFrames = 0;
};
