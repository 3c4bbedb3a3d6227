#pragma once

#include "platform/ble/BleBackend.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/LinkCollaborators.h"
#include "watchlink/SearchedDeviceEntry.h"
#include "watchlink/WatchLink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class BleCommunicator;
class CardTunnelExchange;
class Timer;

// The app's one Bluetooth LE central. It finds the wearable by the MAC at the
// end of its manufacturer data, connects (or reuses a link it holds),
// discovers service FFF0, subscribes as the connect reason asks, writes
// frames in pieces of at most 20 bytes and hands every received value to its
// communicator. Link events reach pages as named notifications. After a
// disconnect or power-off it drops its backend ("central manager") and makes
// a new one on the next start.
class BleCentral : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChunkSize = 20;
    static constexpr int kWriteRetryDelayMs = 100;
    // A piece that keeps failing is given up after this many attempts, with
    // the frame it belongs to, so one bad write cannot stall the link.
    static constexpr int kMaxWriteAttempts = 10;

    static inline const QString kService = QStringLiteral("FFF0");
    static inline const QString kSendCharacteristic = QStringLiteral("FFF1");
    static inline const QString kRecvCharacteristic = QStringLiteral("FFF2");
    static inline const QString kControlWriteCharacteristic = QStringLiteral("FFF3");
    static inline const QString kCardCharacteristic = QStringLiteral("FFF6");
    static inline const QString kReadCharacteristic = QStringLiteral("FFF8");

    // Made on first use; closed when the application object goes (never by
    // a static destructor, after Qt is gone).
    static BleCentral &sharedInstanse();
    static void resetForTesting();
    // The central when one was made, else null (for owners going away late,
    // which must not make a new one).
    static BleCentral *existing();
    // The card tunnel of the central when one was made, read from any thread;
    // its holder keeps it alive whatever happens to the central meanwhile.
    static std::shared_ptr<CardTunnelExchange> existingCardTunnel();

    // What the link needs from the app, handed over once by the app shell
    // (tests and tools hand their own): the central in use and every later
    // one give them to their communicator. A reset keeps them, as it keeps
    // the backend factory.
    static void setCollaborators(LinkCollaborators collaborators);
    static LinkCollaborators collaborators();

    // Operations pages call.
    void justScan();
    void startScan();
    void stopScan();
    void connectToPeripheral(const QString &peripheralId);
    void disconnectToPeripheral(const QString &peripheralId);
    // Queues one frame for the characteristic the connect reason writes to;
    // false when it is dropped (no link, or the reason writes nothing).
    bool bleSendData(const QByteArray &frame);
    void bleSendControlData(const QByteArray &data);
    void closenotification();
    // Switch notifications on FFF6 on or off (the card's APDU handler opens
    // the channel with the first); nothing without the card characteristic.
    void openTrafficCardnotification();
    void closeTrafficCardnotification();
    void closeIncomingNotification();
    void sendnotificationopen();
    static QString dataTohexString(const QByteArray &data);

    // State pages read and set.
    BleBackend *centralManager() const { return m_manager.get(); }
    void dropCentralManager();
    QString connectedDevice() const { return m_connectedDevice; }
    QList<SearchedDeviceEntry> searchedDevice() const { return m_searched; }
    // A device whose bind was dropped: its link no longer names it in last_watch.
    void forgetSearchedDevice(const QString &peripheralId);
    int connectReason() const { return m_connectReason; }
    // The reason is held by `owner` until another is set; when the owner is
    // destroyed, what the link was about to do for it is dropped (queued
    // frames) and the reason returns to none. Without an
    // owner the reason stays until the next one is set.
    void setConnectReason(int reason, QObject *owner = nullptr);
    QObject *connectReasonOwner() const { return m_reasonOwner; }
    QString willBindDeviceMac() const { return m_willBindDeviceMac; }
    void setWillBindDeviceMac(const QString &mac) { m_willBindDeviceMac = mac; }
    bool isScaning() const { return m_isScaning; }
    void setIsScaning(bool scanning) { m_isScaning = scanning; }
    // The task the link is busy with, set and cleared by the exchanges and
    // flows that run it; pages read it. A firmware install holds the link
    // whoever's reason it runs under, alongside the sync it started in (the
    // sync shows while both run).
    enum class Task { None, Sync, Card, Install };
    Task busyTask() const { return m_task == Task::None && m_installing ? Task::Install : m_task; }
    // From the firmware offer until the link closes after the install (or
    // the install stopped): every other claim waits or is refused as during
    // a sync, and the waiters get the link once it has closed.
    void setInstallRunning(bool running);
    // A card operation holds the link from the channel's opening to its
    // closing; the reason's owner going ends it too.
    void setCardTaskRunning(bool running);
    // True while no sync runs on the link.
    bool syncFinished() const { return m_task != Task::Sync; }
    void setSyncFinished(bool finished);
    // The one way a page or flow takes the link: refused while another
    // owner's sync or card operation, or an install, runs on it (that owner
    // keeps it, nothing is sent); else the scan stops, a search page's hold on the bound band
    // ends, `task` (when one is given) marks the link busy, the reason goes
    // to `owner` and the central starts (a held link at once, else a scan),
    // unless the owner connects or scans itself (the bind flow, which
    // connects the band the user chose).
    enum class Claim { Taken, Busy, Waiting };
    enum class Start { Central, Owner };
    Claim takeLink(int reason, QObject *owner, Task task = Task::None, Start start = Start::Central);
    // A settings read or command: as takeLink, but another owner's running
    // sync, or an install, does not refuse it. The claim waits behind it
    // (Waiting) and `settled` runs once: Taken when the sync or install has
    // ended and its link has closed and the link went to `owner` (as takeLink
    // gives it; waiters get it one at a time, in the order they asked, each
    // once the one before is done with it), Busy when the wait passed
    // `waitMs` first. A card operation refuses at once (Busy, `settled` not
    // run); the owner going ends its wait with nothing run.
    Claim takeLinkAfterSync(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled,
                            Start start = Start::Central);
    // A card page: as takeLink, but an install (not another owner's sync or
    // card operation, which refuse it) makes the claim wait for its end as
    // takeLinkAfterSync does.
    Claim takeLinkAfterInstall(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled);
    // Whether `owner` waits behind a sync or an install.
    bool isWaiting(const QObject *owner) const;
    // `owner` is done with the link (a page left, a read given up): a wait
    // it still has behind a sync is dropped, a link it holds goes on as it
    // is to the next claim that waited behind the sync, else it is closed
    // and its scan stopped; a link another owner holds is left as it is.
    void releaseLink(QObject *owner);
    // How long a settings page waits behind a sync before it is refused: a
    // sync that runs longer is stuck.
    static constexpr int kSyncWaitMs = 60000;
    // What a page shows when the link refused it.
    static inline const QString kBusyText = QStringLiteral("手环正忙,请稍后再试");
    bool blepoweron() const { return m_blepoweron; }
    bool connectFromScan() const { return m_connectFromScan; }
    bool isSecondWatch() const { return m_isSecondWatch; }
    void setIsSecondWatch(bool second) { m_isSecondWatch = second; }
    bool syncDoneDisConnect() const { return m_syncDoneDisConnect; }
    void setSyncDoneDisConnect(bool value) { m_syncDoneDisConnect = value; }
    bool bleNoDataToSend() const { return m_queue.empty(); }
    // The card tunnel is open: FFF6 was kept under the transit-card reason.
    bool hasCardCharacteristic() const { return m_characteristics.contains(kCardCharacteristic); }
    BleCommunicator *bleCommunicator() const { return m_communicator.get(); }

signals:
    // What the link's reason does for `owner` (its command, its read) went
    // out and was written to the band; answers are the owner's to wait for.
    void actionDelivered(QObject *owner);

public:
    // Tests shorten the wait before a failed write is tried again.
    void setWriteRetryDelayMs(int ms) { m_retryTimer.setInterval(ms); }

private:
    BleCentral();
    ~BleCentral() override;

    struct OutgoingFrame
    {
        QByteArray rest;
        QString characteristic;
    };

    struct LinkWaiter
    {
        int reason = 0;
        QPointer<QObject> owner;
        QPointer<Timer> timeout; // the waiter's own limit, a child of its owner
        std::function<void(Claim)> settled;
        Start start = Start::Central;
    };

    void makeCentralManager();
    void reasonOwnerGone();
    // The sync or install that held the link is over: the waiters get the
    // link on the next turn of the loop, once its own close has been asked.
    void syncEnded();
    // Queues `owner` behind the sync or install that holds the link.
    Claim waitForTheLink(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled, Start start);
    // Another owner's sync, or an install, holds the link for `owner`.
    bool heldForAnother(const QObject *owner) const;
    // An install holds the link against `owner`.
    bool installHolds(const QObject *owner) const;
    // Gives the link to the first waiter still there, unless a task still
    // holds it, the sync's link is still closing (its end grants it then) or
    // the waiter granted before is not done with it; true when one got it.
    // The next one's turn comes when that one's own command has gone out
    // (the action its reason performs on the held or new link is written,
    // or sent nothing; a new link's handshake answers are not its command),
    // it released the link, its owner went or the link ended.
    bool grantWaiters();
    bool turnRunning() const;
    // The reason's own action went out on the link: the owner hears it
    // (actionDelivered) and a granted waiter's turn ends once its frames
    // are written.
    void turnSent();
    void endTurnOnceSent();
    void waitTimedOut(const Timer *timeout);
    // Drops `owner`'s wait behind a sync; false when it had none.
    bool dropWait(const QObject *owner);
    // Switches the reason's frames on where a held link was made under a
    // reason that never subscribed to them.
    void subscribeForReason(const QString &peripheralId);
    WatchLink makeLink();
    void endLink();
    void bleSendDataChunk();
    void connectFound(const QString &peripheralId, const QString &logText);
    void forgetCharacteristics();
    void dropLinkLater();
    void log(const QString &text) const;
    // The event comes from the manager in use (not one being dropped).
    bool fromCurrentManager() const;

    // Backend events.
    void onStateChanged(BleBackend::ManagerState state);
    void onDiscovered(const BleBackend::Advertisement &advertisement);
    void onConnected(const QString &peripheralId);
    void onConnectFailed(const QString &peripheralId, const QString &error);
    void onDisconnected(const QString &peripheralId, const QString &error);
    void onServicesDiscovered(const QString &peripheralId, const QStringList &services, const QString &error);
    void onCharacteristicsDiscovered(const QString &peripheralId, const QString &service,
                                     const QStringList &characteristics, const QString &error);
    void onValueUpdated(const QString &peripheralId, const QString &characteristic, const QByteArray &value);
    void onValueWritten(const QString &peripheralId, const QString &characteristic, const QString &error);

    std::unique_ptr<BleBackend> m_manager;
    std::unique_ptr<BleCommunicator> m_communicator;
    QString m_connectedDevice;
    QString m_linkedMac; // the band's on the link, until the app asks it to close
    QList<SearchedDeviceEntry> m_searched;
    int m_connectReason = ConnectReasonNone;
    QPointer<QObject> m_reasonOwner;
    QMetaObject::Connection m_reasonOwnerWatch;
    QString m_willBindDeviceMac;
    bool m_isScaning = false;
    Task m_task = Task::None;
    bool m_installing = false; // a firmware install holds the link
    bool m_blepoweron = false;
    bool m_connectFromScan = false;
    bool m_isSecondWatch = false;
    bool m_syncDoneDisConnect = false;
    QSet<QString> m_characteristics; // of FFF0 on the current link; FFF6 only under the card reason
    QSet<QString> m_subscribed;      // characteristics whose notifications the central switched on
    std::deque<OutgoingFrame> m_queue; // frames in order; the head is being written
    int m_inFlight = 0;                // bytes of the head's piece awaiting confirmation
    int m_attempts = 0;
    QTimer m_retryTimer;
    std::vector<LinkWaiter> m_waiters; // in the order they asked
    QPointer<QObject> m_turnOwner;     // the waiter granted last, while its exchange runs
    bool m_turnSent = false;           // its action went out on the link
    QPointer<QObject> m_actionOwner;   // the owner whose reason's action has not yet gone out
    bool m_actionSent = false;         // that action was performed; its frames may still be queued
    bool m_closing = false;            // the app asked the linked band to disconnect; not yet gone
    bool m_dropping = false;           // the ended link's manager goes on the next turn of the loop
    QSet<QString> m_rejectedHeld; // held links whose MAC was not the bound band's
    QString m_rejectedFor;        // last_watch when they were left
};
