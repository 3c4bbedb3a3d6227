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

void LinkClaims::setHolder(int reason, QObject *owner, bool fromQueue)
{
    QObject::disconnect(m_ownerWatch);
    m_holder = Holder{reason, owner, owner, fromQueue, false, false};
    if (owner)
        m_ownerWatch = connect(owner, &QObject::destroyed, this, [this](QObject *gone) { ownerGone(gone); });
}

void LinkClaims::clearHolder()
{
    QObject::disconnect(m_ownerWatch);
    m_holder = Holder{};
}

bool LinkClaims::otherOwnersTaskHolds(const QObject *owner) const
{
    return m_task != Task::None && m_holder.owner && m_holder.owner != owner;
}

bool LinkClaims::otherOwnersSyncHolds(const QObject *owner) const
{
    return m_task == Task::Sync && m_holder.owner && m_holder.owner != owner;
}

bool LinkClaims::installHolds(const QObject *owner) const
{
    // The sync the install started in goes on beside it: its owner may take
    // the link again while that sync runs.
    const bool ownSync = m_task == Task::Sync && m_holder.owner && m_holder.owner == owner;
    return m_installing && !ownSync;
}

bool LinkClaims::queueAhead(const QObject *owner) const
{
    // The holder taking the link again keeps it: it is not behind itself.
    if (m_holder.owner && m_holder.owner == owner)
        return false;
    const bool holderPending = m_holder.owner && !m_holder.actionDone;
    const bool othersWait =
        std::any_of(m_waiters.begin(), m_waiters.end(), [owner](const Waiter &w) { return w.owner && w.owner != owner; });
    return holderPending || othersWait;
}

bool LinkClaims::linkFreeForWaiters() const
{
    // A task took the link meanwhile: they wait for its end. A link the
    // holder asked to close is not handed on half closed: its end grants
    // them. The holder is not cut off before its action went out. Nor is a
    // link whose manager is about to be dropped: a scan started on it would
    // go with it, and nothing would start the next one.
    const bool holderPending = m_holder.owner && !m_holder.actionDone;
    return !(m_task != Task::None && m_holder.owner) && !m_installing && !m_link.settling() && !holderPending;
}

bool LinkClaims::mustWait(int reason, const QObject *owner) const
{
    // A claim without an owner could never be served from the queue.
    if (!owner || !queueAhead(owner))
        return false;
    LinkLog::write(QStringLiteral("reason %1 waits its turn behind reason %2").arg(reason).arg(m_holder.reason));
    return true;
}

bool LinkClaims::forBandLetGo(int reason) const
{
    if (reason == ConnectReasonNone || reason == ConnectReasonBind)
        return false;
    return m_letGo.contains(m_link.bandFor(reason));
}

bool LinkClaims::asksForConnect() const
{
    // Every end of work and every release clears the holder's reason.
    return m_holder.reason != ConnectReasonNone;
}

LinkClaims::Claim LinkClaims::takeLink(int reason, QObject *owner, Task task, Start start)
{
    // Whatever it would store or change on the band goes with the unbind.
    if (forBandLetGo(reason)) {
        LinkLog::write(QStringLiteral("reason %1 refused: its band is being let go").arg(reason));
        return Claim::Busy;
    }
    // An install ends by itself (its last piece, its stall or the lost link).
    if (otherOwnersTaskHolds(owner) || installHolds(owner)) {
        LinkLog::write(QStringLiteral("link busy with task %1 of reason %2: reason %3 refused")
                           .arg(int(busyTask()))
                           .arg(m_holder.reason)
                           .arg(reason));
        return Claim::Busy;
    }
    if (mustWait(reason, owner))
        return wait(reason, owner, kWaitLimitMs, {}, start, task);
    grant(reason, owner, task, start, false);
    return Claim::Taken;
}

LinkClaims::Claim LinkClaims::takeLinkOrWait(int reason, QObject *owner, int waitMs,
                                             std::function<void(Claim)> settled, Start start)
{
    if (forBandLetGo(reason))
        return takeLink(reason, owner, Task::None, start);
    if (owner && (otherOwnersSyncHolds(owner) || installHolds(owner))) {
        LinkLog::write(QStringLiteral("link busy with task %1: reason %2 waits its turn").arg(int(busyTask())).arg(reason));
        return wait(reason, owner, waitMs, std::move(settled), start, Task::None);
    }
    if (otherOwnersTaskHolds(owner) || !mustWait(reason, owner))
        return takeLink(reason, owner, Task::None, start);
    return wait(reason, owner, waitMs, std::move(settled), start, Task::None);
}

LinkClaims::Claim LinkClaims::takeLinkAfterInstall(int reason, QObject *owner, int waitMs,
                                                   std::function<void(Claim)> settled)
{
    if (!owner || otherOwnersTaskHolds(owner) || forBandLetGo(reason))
        return takeLink(reason, owner);
    if (installHolds(owner) || mustWait(reason, owner))
        return wait(reason, owner, waitMs, std::move(settled), Start::Central, Task::None);
    return takeLink(reason, owner);
}

LinkClaims::Claim LinkClaims::wait(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled,
                                   Start start, Task task)
{
    // One wait per owner: asking again keeps its place with the new claim
    // and a fresh limit.
    auto it = std::find_if(m_waiters.begin(), m_waiters.end(), [owner](const Waiter &w) { return w.owner == owner; });
    if (it == m_waiters.end()) {
        m_waiters.push_back(Waiter{});
        it = std::prev(m_waiters.end());
    } else if (it->timeout) {
        it->timeout->deleteLater();
    }
    auto *timeout = new Timer(owner);
    timeout->setSingleShot(true);
    timeout->setInterval(waitMs);
    connect(timeout, &Timer::timeout, this, [this, timeout] { waitTimedOut(timeout); });
    timeout->start();
    *it = Waiter{reason, owner, timeout, std::move(settled), start, task};
    return Claim::Waiting;
}

void LinkClaims::grant(int reason, QObject *owner, Task task, Start start, bool fromQueue)
{
    m_link.stopSearch();
    if (task != Task::None)
        m_task = task;
    setHolder(reason, owner, fromQueue);
    if (start == Start::Central)
        m_link.start();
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
        LinkLog::write(QStringLiteral("a wait for the link was given up"));
        return;
    }
    // The link went to another owner meanwhile (a sync that took it over):
    // it is theirs to close.
    if (m_holder.owner != owner)
        return;
    clearHolder();
    // A claim that waited behind it takes the link on as it is.
    if (grantWaiters())
        return;
    m_link.close();
}

bool LinkClaims::covers(const Work &work, int reason, const QObject *owner) const
{
    switch (work.scope) {
    case Work::Scope::User:
        return true;
    case Work::Scope::Owner:
        return owner && owner == work.owner;
    case Work::Scope::Sync:
        if (reason != ConnectReasonSync)
            return false;
        if (work.band.isEmpty())
            return true;
        break;
    case Work::Scope::Band:
        break;
    }
    const QString band = m_link.bandFor(reason);
    return !band.isEmpty() && band.compare(work.band, Qt::CaseInsensitive) == 0;
}

void LinkClaims::refuse(Waiter waiter, bool userLeft)
{
    if (waiter.timeout)
        waiter.timeout->deleteLater();
    QObject *owner = waiter.owner;
    if (!owner)
        return;
    // Told first why: its settling then finds it over.
    emit workEnded(owner, userLeft);
    if (!userLeft && waiter.settled)
        waiter.settled(Claim::Busy);
}

void LinkClaims::endWork(const Work &work)
{
    const bool everything = work.scope == Work::Scope::User;
    const QString whose = work.scope == Work::Scope::Owner ? QStringLiteral("one owner's")
        : work.scope == Work::Scope::Sync                   ? QStringLiteral("the sync's %1").arg(work.band)
                                                            : work.band;
    LinkLog::write(everything ? QStringLiteral("the user's work on the band ends")
                              : QStringLiteral("work on the band ends: %1").arg(whose));
    std::vector<Waiter> dropped;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (covers(work, it->reason, it->owner)) {
            dropped.push_back(std::move(*it));
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    // A holder being destroyed is matched by its address.
    QPointer<QObject> holder = m_holder.owner;
    // A firmware install writes under the sync's reason: ending the sync's
    // claim alone leaves it its link.
    const bool installKeeps = work.scope == Work::Scope::Sync && m_installing;
    const bool holderEnds =
        everything || (m_holder.ownerId && !installKeeps && covers(work, m_holder.reason, m_holder.ownerId));
    if (holderEnds) {
        const bool cardEnded = m_task == Task::Card;
        clearHolder();
        m_task = Task::None;
        if (everything)
            m_installing = false;
        m_link.ownerGone(cardEnded);
    }
    // A connect under way for the ended holder is cancelled and its link
    // closes; a link left open to the band let go closes too.
    const bool bandsLink = work.scope == Work::Scope::Band
        && m_link.linkedBand().compare(work.band, Qt::CaseInsensitive) == 0;
    if (holderEnds || bandsLink) {
        m_link.stopSearch();
        m_link.close();
    }
    if (everything)
        m_link.forgetUser();
    for (Waiter &waiter : dropped)
        refuse(std::move(waiter), work.userLeft);
    if (holderEnds && holder)
        emit workEnded(holder, work.userLeft);
    // Claims of other work get the link once what ended has let it go.
    if (holderEnds)
        holderEnded();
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
    // A holder whose action never came keeps its place; those behind the
    // one refused wait on.
}

void LinkClaims::holderEnded()
{
    // Its task is over, whatever became of its action.
    m_holder.actionDone = true;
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
        // Its band was let go, or is no longer the user's, while it waited.
        if (waiter.owner && !m_link.mayServe(waiter.reason)) {
            LinkLog::write(QStringLiteral("reason %1 is refused in its turn: its band is gone").arg(waiter.reason));
            refuse(std::move(waiter), false);
            continue;
        }
        if (waiter.timeout)
            waiter.timeout->deleteLater();
        if (!waiter.owner)
            continue;
        LinkLog::write(QStringLiteral("reason %1 takes the link in its turn").arg(waiter.reason));
        grant(waiter.reason, waiter.owner, waiter.task, waiter.start, true);
        if (waiter.settled)
            waiter.settled(Claim::Taken);
        return true;
    }
    return false;
}

void LinkClaims::actionSent()
{
    if (!m_holder.owner)
        return;
    m_holder.actionSent = true;
    doneOnceWritten();
}

void LinkClaims::framesWritten()
{
    doneOnceWritten();
}

void LinkClaims::doneOnceWritten()
{
    if (!m_holder.actionSent || m_holder.actionDone || m_link.framesQueued())
        return;
    m_holder.actionDone = true;
    if (QObject *owner = m_holder.owner)
        emit actionDelivered(owner);
    if (!m_waiters.empty())
        grantLater();
}

void LinkClaims::linkEnded()
{
    // A turn ends once its action is written, not with a link that went
    // before that (a claim granted from the queue included): the claims
    // behind it wait on, and the action runs again on the next link.
    if (m_holder.owner && !m_holder.actionDone)
        m_holder.actionSent = false;
}

void LinkClaims::bandDisconnected()
{
    if (QObject *owner = m_holder.owner; owner && !m_holder.actionDone)
        emit linkLostBeforeAction(owner);
}

void LinkClaims::linkSettled()
{
    grantWaiters();
}

void LinkClaims::ownerGone(const QObject *gone)
{
    LinkLog::write(QStringLiteral("connect reason %1 dropped with its owner").arg(m_holder.reason));
    // A card operation waiting on the band stops at once: nothing answers it
    // now; a sync's mark goes with the owner whose wait would have ended it;
    // a connect made for it is cancelled and a link left to no one closes.
    endWork(Work::ofOwner(gone));
}

void LinkClaims::setCardTaskRunning(bool running)
{
    if (running) {
        m_task = Task::Card;
    } else if (m_task == Task::Card) {
        m_task = Task::None;
        holderEnded();
    }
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
