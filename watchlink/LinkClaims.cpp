#include "watchlink/LinkClaims.h"

#include "platform/core/Timer.h"
#include "watchlink/LinkLog.h"

#include <QTimer>

#include <algorithm>
#include <utility>

LinkClaims::LinkClaims(Link link, QObject *parent)
    : QObject(parent)
    , m_link(std::move(link))
{
}

LinkClaims::~LinkClaims() = default;

void LinkClaims::setReason(int reason, QObject *owner)
{
    QObject::disconnect(m_ownerWatch);
    m_reason = reason;
    m_owner = owner;
    if (owner)
        m_ownerWatch = connect(owner, &QObject::destroyed, this, &LinkClaims::ownerGone);
}

bool LinkClaims::otherOwnersTaskHolds(const QObject *owner) const
{
    return m_task != Task::None && m_owner && m_owner != owner;
}

bool LinkClaims::otherOwnersSyncHolds(const QObject *owner) const
{
    return m_task == Task::Sync && m_owner && m_owner != owner;
}

bool LinkClaims::installHolds(const QObject *owner) const
{
    // The sync the install started in goes on beside it: its owner may take
    // the link again while that sync runs.
    const bool ownSync = m_task == Task::Sync && m_owner && m_owner == owner;
    return m_installing && !ownSync;
}

bool LinkClaims::linkFreeForWaiters() const
{
    // A new task took the link meanwhile: they wait for its end. A link the
    // holder asked to close is not handed on half closed: its end grants
    // them. A waiter granted before is not cut off before its exchange went
    // out. Nor is a link whose manager is about to be dropped: a scan
    // started on it would go with it, and nothing would start the next one.
    return !(m_task != Task::None && m_owner) && !m_installing && !m_link.settling() && !turnRunning();
}

LinkClaims::Claim LinkClaims::takeLink(int reason, QObject *owner, Task task, Start start)
{
    // An install ends by itself (its last piece, its stall or the lost link).
    if (otherOwnersTaskHolds(owner) || installHolds(owner)) {
        LinkLog::write(QStringLiteral("link busy with task %1 of reason %2: reason %3 refused")
                           .arg(int(busyTask()))
                           .arg(m_reason)
                           .arg(reason));
        return Claim::Busy;
    }
    m_link.stopSearch();
    if (task != Task::None)
        m_task = task;
    setReason(reason, owner);
    m_actionOwner = owner;
    m_actionSent = false;
    if (start == Start::Central)
        m_link.start();
    return Claim::Taken;
}

LinkClaims::Claim LinkClaims::takeLinkOrWait(int reason, QObject *owner, int waitMs,
                                             std::function<void(Claim)> settled, Start start)
{
    if (!owner || !(otherOwnersSyncHolds(owner) || installHolds(owner)))
        return takeLink(reason, owner, Task::None, start);
    return waitBehindHolder(reason, owner, waitMs, std::move(settled), start);
}

LinkClaims::Claim LinkClaims::takeLinkAfterInstall(int reason, QObject *owner, int waitMs,
                                                   std::function<void(Claim)> settled)
{
    if (!owner || otherOwnersTaskHolds(owner) || !installHolds(owner))
        return takeLink(reason, owner);
    return waitBehindHolder(reason, owner, waitMs, std::move(settled), Start::Central);
}

LinkClaims::Claim LinkClaims::waitBehindHolder(int reason, QObject *owner, int waitMs,
                                               std::function<void(Claim)> settled, Start start)
{
    // One wait per owner: asking again replaces the earlier wait.
    dropWait(owner);
    LinkLog::write(QStringLiteral("link busy with task %1: reason %2 waits its turn").arg(int(busyTask())).arg(reason));
    auto *timeout = new Timer(owner);
    timeout->setSingleShot(true);
    timeout->setInterval(waitMs);
    connect(timeout, &Timer::timeout, this, [this, timeout] { waitTimedOut(timeout); });
    timeout->start();
    m_waiters.push_back(Waiter{reason, owner, timeout, std::move(settled), start});
    return Claim::Waiting;
}

bool LinkClaims::isWaiting(const QObject *owner) const
{
    return std::any_of(m_waiters.begin(), m_waiters.end(), [owner](const Waiter &w) { return w.owner == owner; });
}

bool LinkClaims::dropWait(const QObject *owner)
{
    return std::erase_if(m_waiters, [owner](const Waiter &w) {
        if (w.owner == owner && w.timeout)
            w.timeout->deleteLater();
        return w.owner == owner;
    }) > 0;
}

void LinkClaims::releaseLink(QObject *owner)
{
    if (!owner)
        return;
    if (dropWait(owner)) {
        LinkLog::write(QStringLiteral("a wait behind the link's holder was given up"));
        return;
    }
    // The link went to another owner meanwhile (a sync that took it over):
    // it is theirs to close.
    if (m_owner != owner)
        return;
    // A claim that waited alongside it takes the link on as it is.
    if (m_turnOwner == owner)
        m_turnOwner = nullptr;
    if (grantWaiters())
        return;
    m_link.close();
}

void LinkClaims::waitTimedOut(const Timer *timeout)
{
    const auto it = std::find_if(m_waiters.begin(), m_waiters.end(), [timeout](const Waiter &w) { return w.timeout == timeout; });
    if (it == m_waiters.end())
        return;
    const std::function<void(Claim)> settled = std::move(it->settled);
    LinkLog::write(QStringLiteral("reason %1 waited for the link too long: refused").arg(it->reason));
    if (it->timeout)
        it->timeout->deleteLater();
    m_waiters.erase(it);
    if (settled)
        settled(Claim::Busy);
}

void LinkClaims::holderEnded()
{
    if (!m_waiters.empty())
        grantLater();
}

void LinkClaims::grantLater()
{
    QTimer::singleShot(0, this, &LinkClaims::grantWaiters);
}

bool LinkClaims::grantWaiters()
{
    if (m_waiters.empty() || !linkFreeForWaiters())
        return false;
    while (!m_waiters.empty()) {
        Waiter waiter = std::move(m_waiters.front());
        m_waiters.erase(m_waiters.begin());
        if (waiter.timeout)
            waiter.timeout->deleteLater();
        if (!waiter.owner)
            continue;
        m_turnOwner = waiter.owner;
        m_turnSent = false;
        takeLink(waiter.reason, waiter.owner, Task::None, waiter.start);
        if (waiter.settled)
            waiter.settled(Claim::Taken);
        return true;
    }
    return false;
}

bool LinkClaims::turnRunning() const
{
    return m_turnOwner && m_owner == m_turnOwner;
}

void LinkClaims::actionSent()
{
    if (m_actionOwner && m_actionOwner == m_owner)
        m_actionSent = true;
    if (turnRunning())
        m_turnSent = true;
    endTurnOnceSent();
}

void LinkClaims::framesWritten()
{
    endTurnOnceSent();
}

void LinkClaims::endTurnOnceSent()
{
    if (m_link.framesQueued())
        return;
    if (m_actionSent) {
        m_actionSent = false;
        if (QObject *owner = std::exchange(m_actionOwner, nullptr))
            emit actionDelivered(owner);
    }
    if (!turnRunning() || !m_turnSent)
        return;
    m_turnOwner = nullptr;
    if (!m_waiters.empty())
        grantLater();
}

void LinkClaims::linkEnded()
{
    // A claim granted after a holder is over with its link: the next
    // waiter's turn comes once the link is dropped.
    m_turnOwner = nullptr;
}

void LinkClaims::linkSettled()
{
    grantWaiters();
}

void LinkClaims::ownerGone()
{
    LinkLog::write(QStringLiteral("connect reason %1 dropped with its owner").arg(m_reason));
    m_reason = ConnectReasonNone;
    m_owner = nullptr;
    // A card operation waiting on the band stops at once: nothing answers it
    // now. A sync's mark goes with the owner whose wait would have ended it;
    // a claim granted after a holder takes the next waiter's turn with it.
    const bool cardEnded = m_task == Task::Card;
    if (m_task == Task::Card || m_task == Task::Sync)
        m_task = Task::None;
    m_link.ownerGone(cardEnded);
    holderEnded();
}

void LinkClaims::setCardTaskRunning(bool running)
{
    if (running)
        m_task = Task::Card;
    else if (m_task == Task::Card)
        m_task = Task::None;
}

void LinkClaims::setInstallRunning(bool running)
{
    if (m_installing == running)
        return;
    m_installing = running;
    LinkLog::write(running ? QStringLiteral("firmware install holds the link")
                           : QStringLiteral("firmware install let the link go"));
    if (!running)
        holderEnded();
}

void LinkClaims::setSyncFinished(bool finished)
{
    if (!finished) {
        m_task = Task::Sync;
    } else if (m_task == Task::Sync) {
        m_task = Task::None;
        holderEnded();
    }
}
