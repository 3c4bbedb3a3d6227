#pragma once

#include "watchlink/BindExchange.h"
#include "watchlink/BindReplyOutcome.h"
#include "watchlink/SearchedDeviceEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

class Timer;

// Finding a wearable nearby and binding it: the scan, a short wait, then
// (for the only device found, or the one the user picked) the host's
// "isbind", the link under the bind reason where the band's key must be
// pressed, the host's "appbinddevice" and the new current device.
//
// The central writes the linked band's MAC into last_watch when a link comes
// up; every way a bind can end without making the band current puts the
// earlier last_watch back, also for a link that comes up after the end,
// while the flow lives. A bind that ends, bound, failed or stopped, closes
// the link it opened; a flow destroyed lets go of the link it holds and
// drops a link to the chosen band still coming up: nothing more is sent.
class BindFlow : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSearchWaitMs = 5000;
    static constexpr int kBindTimeoutMs = 15000;

    enum class State {
        Idle,
        Searching,      // scanning, before the search wait ended
        Listing,        // the wait ended: the user may pick a device
        CheckingHost,   // "isbind" is out
        WaitingForBand, // linked under the bind reason, for the key press
        Binding,        // "appbinddevice" is out
        Bound,
        Failed,
    };
    Q_ENUM(State)

    enum class Failure {
        Network,      // a request got no usable reply
        NotFree,      // "isbind" refused: text says why
        BandRefused,  // the user refused on the band
        BandTimedOut, // the band gave up waiting for the key
        TimedOut,     // the band started its wait and never answered
        Refused,      // "appbinddevice" did not make the band usable
        Stopped,      // the user left the search
        Busy,         // another owner's sync or card operation holds the link
        LinkLost,     // the band's link closed while it waited for the key
    };
    Q_ENUM(Failure)

    explicit BindFlow(QObject *parent = nullptr);
    ~BindFlow() override;

    // Tests shorten the waits.
    void setSearchWaitMs(int ms);
    void setBindTimeoutMs(int ms);

    // Drops the current link and scans for every band nearby; the central
    // connects none of them while the flow lists devices. Neither this nor
    // a bind cuts another owner's sync or card operation: a search waits for
    // a running sync to end (its search wait starts then), and fails as busy
    // on a card operation or a wait past its limit; a bind fails as busy.
    void search();
    // Starts the wait after which the devices found are listed (or the only
    // one is bound).
    void startSearchWait();
    // Scans again from an empty list and restarts the wait.
    void searchAgain();
    // The user picked a row of the list.
    void choose(int row);
    // The user leaves: the scan stops and a bind half way names no device.
    void stop();

    State state() const { return m_state; }
    QList<SearchedDeviceEntry> devices() const { return m_devices; }
    QString chosenMac() const { return m_chosen.mac.toUpper(); }
    // 0: refused on the band, 1: accepted, 2: timed out on the band, -1: no answer yet.
    int connectFlag() const { return m_connectFlag; }
    bool isBindTimerRunning() const;

signals:
    void stateChanged(BindFlow::State state);
    void devicesChanged();
    // The search wait ended; the list is shown unless one device was taken.
    void searchEnded(bool tookTheOnlyDevice);
    void failed(BindFlow::Failure failure, const QString &text);
    void bound(const QString &text);

private:
    void setState(State state);
    void observeScan();
    void searchWaitEnded();
    void bleSearched();
    void blePoweredOn();
    void start(const SearchedDeviceEntry &entry, BindReplyOutcome::Path path);
    void checkBind(BindReplyOutcome::Path path);
    void startKeyPressBind();
    void startImmediateBind(BindReplyOutcome::Path path);
    void bandAnswered(BindExchange::Result result);
    void bindTimedOut();
    // A link that closed: the bind that waited on it for the key ends.
    void linkClosed();
    void sendBind(BindReplyOutcome::Path path);
    // The binder applied the host's answer: the flow ends bound or failed.
    void bindReplied(const BindReplyOutcome &outcome);
    void fail(Failure failure, const QString &text);
    // Takes the link for the flow under `reason`; false, with the flow
    // failed as busy, while another owner's sync or card operation runs.
    bool takeLink(int reason);
    // Takes the link for a search under `reason` and runs `scan`, at once or
    // once a running sync is over; fails as busy when refused.
    void takeLinkToSearch(int reason, const std::function<void()> &scan);
    void scanForAll();
    void beginBind();
    // The bind is over: the link it opened closes (or goes to a claim
    // waiting for it).
    void endBindLink();
    // Puts last_watch back when the bind ended without a current device.
    void restoreLastWatch();
    void guardLateLink(const QVariant &before);

    State m_state = State::Idle;
    QList<SearchedDeviceEntry> m_devices;
    SearchedDeviceEntry m_chosen;
    int m_connectFlag = -1;
    bool m_observingScan = false;
    bool m_bindLinkOpen = false; // a bind took the link and connected its band
    Timer *m_searchWait;
    Timer *m_bindTimer;
    // last_watch as it was when the bind began.
    std::optional<QVariant> m_lastWatchBefore;
    // Watches for the chosen band's link coming up after the bind ended; a
    // child of the flow, so it goes with it.
    QPointer<QObject> m_lateLinkGuard;
};
