#pragma once

#include <QObject>

class StepExchange;
class Timer;

// One sync of the bound wearable from Home: the scan under the sync reason,
// the wait for data (kSyncTimeoutMs after the start, then after the last
// data; a link that drops mid-sync ends the attempt at the wait's end), the
// disconnect, then the step-record exchange with the service host.
//
// An attempt ends when the band reports its end (SyncData) or the wait runs
// out; a new start restarts the one wait, so an ended attempt's wait never
// fires later.
class SyncSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSyncTimeoutMs = 15000;

    enum class State { Idle, Syncing };
    Q_ENUM(State)

    SyncSession(StepExchange *exchange, QObject *parent = nullptr);
    ~SyncSession() override;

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
    // running wait (the navigation bar's button); false, with nothing
    // changed, while another owner's task holds the link.
    bool startLink();
    Refusal refusal() const { return m_refusal; }
    // The attempt is over: the records this attempt heard, then the host's
    // download.
    void finish();

signals:
    void stateChanged(SyncSession::State state);
    // The wait ran out (the header stops whether or not a download follows).
    void timedOut();
    // The attempt ended with this many records heard from the band.
    void ended(int records);

private:
    void setState(State state);
    void dataArrived();
    void waitEnded();
    void blePoweredOn();

    StepExchange *m_exchange;
    Timer *m_wait;
    State m_state = State::Idle;
    bool m_dataThisAttempt = false;
    Refusal m_refusal = Refusal::None;
};
