#pragma once

#include "watchlink/ConnectReason.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class Timer;

// Who holds the band's one link and who waits for it: the connect reason and
// its owner, the task that keeps the link busy (a sync, a card operation, a
// firmware install), the claims that wait behind a sync or an install and
// get the link one at a time, and the turn of the one served last. Every
// claim on the link goes through here; the central only scans, connects and
// writes as it is told.
class LinkClaims : public QObject
{
    Q_OBJECT
public:
    // The task the link is busy with, set and cleared by the exchanges and
    // flows that run it; pages read it. A firmware install holds the link
    // whoever's reason it runs under, alongside the sync it started in (the
    // sync shows while both run).
    enum class Task { None, Sync, Card, Install };
    enum class Claim { Taken, Busy, Waiting };
    enum class Start { Central, Owner };
    // How long a settings page waits behind a sync or an install before it
    // is refused: a holder that runs longer is stuck.
    static constexpr int kWaitLimitMs = 60000;

    // What a claim does to the link itself, filled in by the central.
    struct Link
    {
        // Before the link changes hands: the scan stops and a search page's
        // hold on the bound band ends.
        std::function<void()> stopSearch;
        // The central starts for the new reason (a held link at once, else a scan).
        std::function<void()> start;
        // The last owner let go and no claim waits: the scan stops and the link closes.
        std::function<void()> close;
        // The link is closing or its manager is about to be dropped: it is
        // not handed on now; its end grants the waiters (`linkSettled`).
        std::function<bool()> settling;
        // Frames are still queued for the band.
        std::function<bool()> framesQueued;
        // The reason's owner went: what was queued for it is dropped, and a
        // card operation it ran (`cardEnded`) stops at once.
        std::function<void(bool cardEnded)> ownerGone;
    };

    explicit LinkClaims(Link link, QObject *parent = nullptr);
    ~LinkClaims() override;

    int reason() const { return m_reason; }
    QObject *owner() const { return m_owner; }
    // The reason is held by `owner` until another is set; when the owner is
    // destroyed, what the link was about to do for it is dropped and the
    // reason returns to none. Without an owner the reason stays until the
    // next one is set.
    void setReason(int reason, QObject *owner = nullptr);

    Task busyTask() const { return m_task == Task::None && m_installing ? Task::Install : m_task; }
    // A sync starts (false) or ends (true); its end lets the waiters on.
    void setSyncFinished(bool finished);
    bool syncFinished() const { return m_task != Task::Sync; }
    // A card operation holds the link from the channel's opening to its
    // closing; the reason's owner going ends it too.
    void setCardTaskRunning(bool running);
    // From the firmware offer until the link closes after the install (or
    // the install stopped): every other claim waits or is refused as during
    // a sync, and the waiters get the link once it has closed.
    void setInstallRunning(bool running);

    // The one way a page or flow takes the link: refused (Busy) while
    // `otherOwnersTaskHolds` or `installHolds`; else the search stops,
    // `task` (when one is given) marks the link busy, the reason goes to
    // `owner` and the central starts, unless the owner connects or scans
    // itself (Start::Owner).
    Claim takeLink(int reason, QObject *owner, Task task = Task::None, Start start = Start::Central);
    // A settings read or command: as takeLink, but while
    // `otherOwnersSyncHolds` or `installHolds` the claim waits behind that
    // holder (Waiting) and `settled` runs once: Taken when the holder has
    // ended, its link has closed and the link went to `owner` (waiters get
    // it one at a time, in the order they asked, each once the one before is
    // done with it), Busy when the wait passed `waitMs` first. A card
    // operation refuses at once (Busy, `settled` not run); the owner going
    // ends its wait with nothing run.
    Claim takeLinkOrWait(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled,
                         Start start = Start::Central);
    // A card page: as takeLink, but only an install (not another owner's
    // sync or card operation, which refuse it) makes the claim wait for its
    // end as takeLinkOrWait does.
    Claim takeLinkAfterInstall(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled);
    // Whether `owner` waits behind a sync or an install.
    bool isWaiting(const QObject *owner) const;
    // `owner` is done with the link (a page left, a read given up): a wait
    // it still has is dropped, a link it holds goes on as it is to the next
    // waiter, else it is closed; a link another owner holds is left as it is.
    void releaseLink(QObject *owner);

    // The rules of who may take the link.
    // Another owner's running task (sync or card operation) refuses a claim;
    // a task whose owner is gone holds nothing: no one would end it.
    bool otherOwnersTaskHolds(const QObject *owner) const;
    // Another owner's running sync makes a settings claim wait.
    bool otherOwnersSyncHolds(const QObject *owner) const;
    // An install holds the link against every owner but the one whose sync
    // it started in (that sync goes on beside it).
    bool installHolds(const QObject *owner) const;
    // The waiters may be granted the link now: no task or install holds it,
    // it is not settling and the waiter served last is done with it.
    bool linkFreeForWaiters() const;

    // The reason's own action went out on the link (its command, its read;
    // not a new link's handshake answers): the owner hears it once its
    // frames are written and a waiter's turn ends then.
    void actionSent();
    // The frames queued so far were written (or given up).
    void framesWritten();
    // The link ended: the waiter served last is over with it.
    void linkEnded();
    // A closing link has gone or a dropped manager is gone: waiters go on now.
    void linkSettled();

signals:
    // What the link's reason does for `owner` (its command, its read) went
    // out and was written to the band; answers are the owner's to wait for.
    void actionDelivered(QObject *owner);

private:
    struct Waiter
    {
        int reason = 0;
        QPointer<QObject> owner;
        QPointer<Timer> timeout; // the waiter's own limit, a child of its owner
        std::function<void(Claim)> settled;
        Start start = Start::Central;
    };

    // Queues `owner` behind the sync or install that holds the link.
    Claim waitBehindHolder(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled, Start start);
    // Whatever held the link (a sync, an install, an owner that went) is
    // over: the waiters get the link on the next turn of the loop, once its
    // own close has been asked.
    void holderEnded();
    void grantLater();
    // Gives the link to the first waiter still there when the link is free
    // for waiters; true when one got it.
    bool grantWaiters();
    // The waiter granted last still holds the link as its reason's owner.
    bool turnRunning() const;
    void endTurnOnceSent();
    void waitTimedOut(const Timer *timeout);
    // Drops `owner`'s wait; false when it had none.
    bool dropWait(const QObject *owner);
    void ownerGone();

    Link m_link;
    int m_reason = ConnectReasonNone;
    QPointer<QObject> m_owner;
    QMetaObject::Connection m_ownerWatch;
    Task m_task = Task::None;
    bool m_installing = false;       // a firmware install holds the link
    std::vector<Waiter> m_waiters;   // in the order they asked
    QPointer<QObject> m_turnOwner;   // the waiter granted last, while its exchange runs
    bool m_turnSent = false;         // its action went out on the link
    QPointer<QObject> m_actionOwner; // the owner whose reason's action has not yet gone out
    bool m_actionSent = false;       // that action was performed; its frames may still be queued
};
