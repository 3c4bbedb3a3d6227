#pragma once

#include "watchlink/WatchExchange.h"

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <optional>

// The band's card channel on FFF6: whether the band reported it open (the
// card-ready frame), and the reply to the APDU last sent. The APDU handler
// waits here on its own thread while the GUI thread delivers frames; every
// read and write of the state is under one lock, and a waiter sleeps on a
// condition until the frame it waits for comes, the link ends or its time
// runs out. The end of a link wakes every waiter.
class CardTunnelExchange : public WatchExchange
{
public:
    enum class Outcome { Answered, LinkEnded, TimedOut };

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

    // Wait for the card-ready frame, or a reply (taken into `reply`), within
    // `timeoutMs`; LinkEnded when a link ended after `epoch` was read.
    Outcome waitReady(quint64 epoch, int timeoutMs);
    Outcome waitReply(quint64 epoch, int timeoutMs, QByteArray *reply);

private:
    template <typename Done>
    Outcome waitFor(quint64 epoch, int timeoutMs, Done done);

    mutable QMutex m_lock;
    QWaitCondition m_changed;
    int m_resetok = 0;
    std::optional<QByteArray> m_reply;
    quint64 m_epoch = 0;
};
