#pragma once

#include "watchlink/BandsLetGo.h"
#include "watchlink/ConnectReason.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class Timer;

// Who holds the band's one link and who waits for it: the claim that holds
// the link (its reason, its owner, whether it came from the queue and
// whether its action is done), the task that keeps the link busy (a sync, a
// card operation, a firmware install) and the queue of claims that wait,
// served one at a time in the order they asked. Every claim on the link goes
// through here, and only here is the holder changed; the central only scans,
// connects and writes as it is told.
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
        // The last owner let go and no claim waits, or its work ended: a
        // connect under way or queued is cancelled (a link that comes up for
        // it all the same is closed before it writes anything), the scan
        // stops and the link closes.
        std::function<void()> close;
        // The link is closing or its manager is about to be dropped: it is
        // not handed on now; its end grants the waiters (`linkSettled`).
        std::function<bool()> settling;
        // Frames are still queued for the band.
        std::function<bool()> framesQueued;
        // The reason's owner went: what was queued for it is dropped, and a
        // card operation it ran (`cardEnded`) stops at once.
        std::function<void(bool cardEnded)> ownerGone;
        // The band a claim of `reason` acts on (the one being bound, else the
        // current one), empty when there is none.
        std::function<QString(int reason)> bandFor;
        // Whether a claim of `reason` may still be served from the queue: it
        // acts on the user's current band, and that band is not being let go
        // (`bandsLetGo`).
        std::function<bool(int reason)> mayServe;
        // The band the link is up to, empty when none.
        std::function<QString()> linkedBand;
        // The user's work all ended: what the link kept for them (the band
        // to bind, the devices found by a search) goes.
        std::function<void()> forgetUser;
    };

    // Whose work on the band ends: every claim of the user, every claim on
    // one band, one owner's claim, or the sync's claims (of one band, or of
    // any when none is named).
    struct Work
    {
        enum class Scope { User, Band, Owner, Sync };
        Scope scope = Scope::User;
        QString band;
        const QObject *owner = nullptr;
        // The user logged out: the owners go with the session, and a waiter
        // that is dropped hears nothing (no text is shown for a user who left).
        bool userLeft = false;

        static Work ofUser(bool userLeft) { return Work{Scope::User, {}, nullptr, userLeft}; }
        static Work ofBand(const QString &mac) { return Work{Scope::Band, mac, nullptr, false}; }
        static Work ofOwner(const QObject *owner) { return Work{Scope::Owner, {}, owner, false}; }
        // What would store records: asked before the user chooses to lose
        // them, it leaves a card operation and a firmware install going.
        static Work ofSync(const QString &mac) { return Work{Scope::Sync, mac, nullptr, false}; }
    };

    explicit LinkClaims(Link link, QObject *parent = nullptr);
    ~LinkClaims() override;

    int reason() const { return m_holder.reason; }
    QObject *owner() const { return m_holder.owner; }
    // Whether the holder's own action (its command, its read, its sync
    // start) is done: sent and written. Until then a claim of another owner
    // waits behind it.
    bool holderActionDone() const { return m_holder.actionDone; }

    Task busyTask() const { return m_task == Task::None && m_installing ? Task::Install : m_task; }
    // A sync starts (false) or ends (true); its end lets the waiters on.
    void setSyncFinished(bool finished);
    bool syncFinished() const { return m_task != Task::Sync; }
    // A card operation holds the link from the channel's opening to its
    // closing; the reason's owner going ends it too. Its end lets the
    // waiters on.
    void setCardTaskRunning(bool running);
    // From the firmware offer until the link closes after the install (or
    // the install stopped): every other claim waits or is refused as during
    // a sync, and the waiters get the link once it has closed.
    void setInstallRunning(bool running);

    // The one way a page or flow takes the link. Refused (Busy) while the
    // band it acts on is being let go (`bandsLetGo`), or while
    // `otherOwnersTaskHolds` or `installHolds`. While another owner's claim
    // has not done its action (its link may still be being made) or others
    // already wait, the claim waits behind them (Waiting) and is granted in
    // its turn. Else the search stops, `task` (when one is given) marks the
    // link busy, the link goes to `owner` and the central starts, unless the
    // owner connects or scans itself (Start::Owner).
    Claim takeLink(int reason, QObject *owner, Task task = Task::None, Start start = Start::Central);
    // A settings read or command: as takeLink, but another owner's running
    // sync or an install makes it wait (Waiting) rather than refuse; a card
    // operation refuses at once (Busy, `settled` not run). A claim that
    // waits hears once, through `settled`: Taken when the link went to
    // `owner` in its turn, Busy when the wait passed `waitMs` first. The
    // owner going ends its wait with nothing run.
    Claim takeLinkOrWait(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled,
                         Start start = Start::Central);
    // A card page: as takeLink, but only an install (not another owner's
    // sync or card operation, which refuse it) makes the claim wait for its
    // end as takeLinkOrWait does.
    Claim takeLinkAfterInstall(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled);
    // The bands an unbind is letting go; their claims are not served.
    BandsLetGo &bandsLetGo() { return m_letGo; }
    const BandsLetGo &bandsLetGo() const { return m_letGo; }
    // Whether `owner` waits for the link.
    bool isWaiting(const QObject *owner) const;
    // `owner` is done with the link (a page left, a read given up, a bind
    // over): a wait it still has is dropped; a link it holds goes as it is
    // to the next waiter, else it is closed; a link another owner holds is
    // left as it is.
    void releaseLink(QObject *owner);
    // The one way work on the band ends, whoever ends it (a logout, an
    // unbind, the question before either, a sync's own time-out): the
    // holding claim of that work is released with its task (its frames not
    // yet begun are dropped), a connect under way or queued for it is
    // cancelled and its link closes; its queued claims are dropped, each
    // owner hearing `settled` Busy (unless the user left) and `workEnded`.
    // Claims of other work keep their place and get the link in their turn.
    void endWork(const Work &work);

    // The rules of who may take the link.
    // Another owner's running task (sync or card operation) refuses a claim;
    // a task whose owner is gone holds nothing: no one would end it.
    bool otherOwnersTaskHolds(const QObject *owner) const;
    // Another owner's running sync makes a settings claim wait.
    bool otherOwnersSyncHolds(const QObject *owner) const;
    // An install holds the link against every owner but the one whose sync
    // it started in (that sync goes on beside it).
    bool installHolds(const QObject *owner) const;
    // The claim that holds the link belongs to another owner and has not
    // yet done its action, or others wait before `owner`.
    bool queueAhead(const QObject *owner) const;
    // The waiters may be granted the link now: no task or install holds it,
    // it is not settling and the holder's action is done.
    bool linkFreeForWaiters() const;

    // The holder's action ran on the link (its command, its read; not a new
    // link's handshake answers): it is done once its frames are written, and
    // the owner hears it then.
    void actionSent();
    // The frames queued so far were written (or given up).
    void framesWritten();
    // The link ended. The holder's turn goes on until its action is
    // written: what it sent and was not written goes out on the next link.
    void linkEnded();
    // The band has gone from the link, whoever closed it: a holder whose
    // action was not yet written hears it (`linkLostBeforeAction`) and asks
    // for the next link. A holder the app closed the link for has gone
    // before (released, or its work ended), so it hears nothing.
    void bandDisconnected();
    // A claim holds the link under a reason that asks for it to be made: an
    // advert of its band may be connected. A search (no reason) connects
    // nothing, nor does a link whose work ended.
    bool asksForConnect() const;
    // A closing link has gone or a dropped manager is gone: waiters go on now.
    void linkSettled();

signals:
    // What the link's reason does for `owner` (its command, its read) went
    // out and was written to the band; answers are the owner's to wait for.
    void actionDelivered(QObject *owner);
    // The link of `owner`, which holds it, was lost before its action was
    // written: the action waits for the next link, which the owner asks for.
    void linkLostBeforeAction(QObject *owner);
    // The claim of `owner`, holding the link or waiting for it, was ended by
    // endWork or refused in its turn; `userLeft` when the user logged out.
    void workEnded(QObject *owner, bool userLeft);

private:
    // The claim that holds the link.
    struct Holder
    {
        int reason = ConnectReasonNone;
        QPointer<QObject> owner;
        const QObject *ownerId = nullptr; // the owner's address, still known while it is destroyed
        bool fromQueue = false;  // granted in its turn after waiting
        bool actionSent = false; // its action ran; its frames may still be queued
        bool actionDone = false; // ... and they were written
    };

    struct Waiter
    {
        int reason = 0;
        QPointer<QObject> owner;
        QPointer<Timer> timeout; // the waiter's own limit, a child of its owner
        std::function<void(Claim)> settled;
        Start start = Start::Central;
        Task task = Task::None;
    };

    // Whether a claim made now waits; logs why.
    bool mustWait(int reason, const QObject *owner) const;
    // Queues `owner` behind the holder and those already waiting; a second
    // ask keeps its place.
    Claim wait(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled, Start start, Task task);
    // The link goes to `owner`: the search stops, the task is marked and the
    // central starts unless the owner starts itself.
    void grant(int reason, QObject *owner, Task task, Start start, bool fromQueue);
    void setHolder(int reason, QObject *owner, bool fromQueue);
    void clearHolder();
    // Whatever held the link (a sync, an install, a card operation, an owner
    // that went) is over: the waiters get the link on the next turn of the
    // loop, once its own close has been asked.
    void holderEnded();
    void grantLater();
    // Gives the link to the first waiter still there when the link is free
    // for waiters; true when one got it.
    bool grantWaiters();
    void doneOnceWritten();
    void waitTimedOut(const Timer *timeout);
    // Drops `owner`'s wait; false when it had none.
    bool dropWait(const QObject *owner);
    // An owner that held the link was destroyed: its work ends as any does.
    void ownerGone(const QObject *gone);
    // A claim of `reason` acts on a band being let go (a bind names its own
    // band, a search none).
    bool forBandLetGo(int reason) const;
    // Whether `work` covers a claim of `reason` by `owner`.
    bool covers(const Work &work, int reason, const QObject *owner) const;
    // A waiter is dropped without the link: its owner hears it.
    void refuse(Waiter waiter, bool userLeft);

    Link m_link;
    Holder m_holder;
    QMetaObject::Connection m_ownerWatch;
    Task m_task = Task::None;
    bool m_installing = false;     // a firmware install holds the link
    std::vector<Waiter> m_waiters; // in the order they asked
    BandsLetGo m_letGo;
};
