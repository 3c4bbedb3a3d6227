#pragma once

#include <QObject>
#include <QPointer>

class StepExchange;
class StepSyncExchange;
class Timer;

// One sync of the bound wearable from Home: the scan under the sync reason,
// the wait for data (kSyncTimeoutMs after the start, then after the last
// frame of the sync; a link that drops mid-sync ends the attempt at the
// wait's end; kSyncLimitMs after the start at the latest), the disconnect,
// then the step-record exchange with the service host.
//
// An attempt ends synced when the band reports the sync's end, and
// unfinished when the band falls silent mid-sync or the wait runs out; the
// records stored so far stay and the host exchange runs either way. A new
// start restarts the one wait, so an ended attempt's wait never fires later.
class SyncSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSyncTimeoutMs = 15000;
    // However alive the band keeps it, an attempt ends unfinished this long
    // after its start: a band that never finishes must not hold the link.
    static constexpr int kSyncLimitMs = 180000;

    enum class State { Idle, Syncing };
    Q_ENUM(State)

    enum class Outcome {
        Synced,     // the band reported the end of its sync
        Unfinished, // it fell silent, went away or never answered
    };
    Q_ENUM(Outcome)

    SyncSession(StepExchange *exchange, QObject *parent = nullptr);
    ~SyncSession() override;

    // What the user reads when an attempt ended: the records stored, and
    // that the sync did not finish when it did not.
    static QString resultText(int records, Outcome outcome);

    // Tests shorten the wait.
    void setTimeoutMs(int ms);
    Timer *waitTimer() const { return m_wait; }
    State state() const { return m_state; }

    // Why the last start (or startLink) took nothing.
    enum class Refusal { None, NoDevice, LinkBusy };
    Q_ENUM(Refusal)

    // A new attempt with its own wait; false (and nothing starts) without a
    // current device or while another owner's task (a card operation) holds
    // the link: refusal() says which.
    bool start();
    // Scans for the bound band under the sync reason again, keeping the
    // running wait (the navigation bar's button), or arming one when none
    // runs, so the link is never marked syncing without a wait that ends it;
    // false, with nothing changed, while another owner's task holds the link.
    // A sync the band already runs for this session is not started again.
    bool startLink();
    Refusal refusal() const { return m_refusal; }
    // The attempt is over: the records this attempt heard, then the host's
    // download.
    void finish(Outcome outcome = Outcome::Synced);

signals:
    void stateChanged(SyncSession::State state);
    // The sync's progress in whole percent.
    void progress(int percent);
    // The wait ran out (the header stops whether or not a download follows).
    void timedOut();
    // The attempt ended with this many records stored from the band.
    void ended(int records, SyncSession::Outcome outcome);

private:
    void setState(State state);
    // A new attempt's waits: for the band's frames and the overall bound.
    void armWaits();
    // Listens to the central's step sync (a new central brings a new one).
    void followStepSync();
    // The records this attempt stored; the attempt hears no more.
    int takeRecordCount();
    void dataArrived();
    void waitEnded();
    void blePoweredOn();
    // The user logged out: the attempt ends at once, with no exchange with
    // the host (the central closes the link and cancels a connect).
    void userLeft();
    // The band's work ended (a logout, an unbind, the question before
    // either) with this session's claim on it: the attempt ends unfinished,
    // without the host's exchange; the records stored so far stay for the
    // one who ended it to count.
    void workEnded(QObject *owner, bool userLeft);

    StepExchange *m_exchange;
    QPointer<StepSyncExchange> m_stepSync;
    Timer *m_wait;
    Timer *m_limit;
    State m_state = State::Idle;
    bool m_dataThisAttempt = false;
    Refusal m_refusal = Refusal::None;
    bool m_userLeft = false;
    bool m_timingOut = false; // its own time-out ends its claim: it ends the attempt itself
};
