#pragma once

#include "platform/ble/BleBackend.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/FrameWriteQueue.h"
#include "watchlink/HeldLinkChoice.h"
#include "watchlink/LinkClaims.h"
#include "watchlink/LinkCollaborators.h"
#include "watchlink/LinkConnects.h"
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
    static constexpr int kChunkSize = FrameWriteQueue::kChunkSize;
    static constexpr int kMaxWriteAttempts = FrameWriteQueue::kMaxAttempts;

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
    int connectReason() const { return m_claims.reason(); }
    // The reason and its owner, the busy task and the claims on the link
    // are the link's claims' (LinkClaims); the central forwards them.
    QObject *connectReasonOwner() const { return m_claims.owner(); }
    QString willBindDeviceMac() const { return m_willBindDeviceMac; }
    void setWillBindDeviceMac(const QString &mac) { m_willBindDeviceMac = mac; }
    bool isScaning() const { return m_isScaning; }
    void setIsScaning(bool scanning) { m_isScaning = scanning; }
    using Task = LinkClaims::Task;
    using Claim = LinkClaims::Claim;
    using Start = LinkClaims::Start;
    Task busyTask() const { return m_claims.busyTask(); }
    void setInstallRunning(bool running) { m_claims.setInstallRunning(running); }
    void setCardTaskRunning(bool running) { m_claims.setCardTaskRunning(running); }
    // True while no sync runs on the link.
    bool syncFinished() const { return m_claims.syncFinished(); }
    void setSyncFinished(bool finished) { m_claims.setSyncFinished(finished); }
    Claim takeLink(int reason, QObject *owner, Task task = Task::None, Start start = Start::Central)
    {
        return m_claims.takeLink(reason, owner, task, start);
    }
    Claim takeLinkOrWait(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled,
                         Start start = Start::Central)
    {
        return m_claims.takeLinkOrWait(reason, owner, waitMs, std::move(settled), start);
    }
    Claim takeLinkAfterInstall(int reason, QObject *owner, int waitMs, std::function<void(Claim)> settled)
    {
        return m_claims.takeLinkAfterInstall(reason, owner, waitMs, std::move(settled));
    }
    bool isWaiting(const QObject *owner) const { return m_claims.isWaiting(owner); }
    // The bands an unbind is letting go (LinkClaims::bandsLetGo).
    BandsLetGo &bandsLetGo() { return m_claims.bandsLetGo(); }
    void releaseLink(QObject *owner) { m_claims.releaseLink(owner); }
    // Ends a band's work through the link's claims (LinkClaims::endWork):
    // the user's at a logout or the question before it, one band's at an
    // unbind or the question before it, one owner's at its own time-out. A
    // connect under way or queued for it is cancelled, its link closes, and
    // nothing the band still sends for it is stored.
    void endWork(const LinkClaims::Work &work) { m_claims.endWork(work); }
    // How long a settings page waits behind a sync or an install before it
    // is refused: a holder that runs longer is stuck.
    static constexpr int kWaitLimitMs = LinkClaims::kWaitLimitMs;
    // What a page shows when the link refused it.
    static inline const QString kBusyText = QStringLiteral("手环正忙,请稍后再试");
    bool blepoweron() const { return m_blepoweron; }
    bool connectFromScan() const { return m_connectFromScan; }
    bool isSecondWatch() const { return m_isSecondWatch; }
    void setIsSecondWatch(bool second) { m_isSecondWatch = second; }
    bool syncDoneDisConnect() const { return m_syncDoneDisConnect; }
    void setSyncDoneDisConnect(bool value) { m_syncDoneDisConnect = value; }
    bool bleNoDataToSend() const { return m_writes.empty(); }
    // The card tunnel is open: FFF6 was kept under the transit-card reason.
    bool hasCardCharacteristic() const { return m_characteristics.contains(kCardCharacteristic); }
    BleCommunicator *bleCommunicator() const { return m_communicator.get(); }

signals:
    // What the link's reason does for `owner` (its command, its read) went
    // out and was written to the band; answers are the owner's to wait for.
    void actionDelivered(QObject *owner);
    // The link was lost before the action of `owner`, which holds it, was
    // written: the action waits for the next link.
    void linkLostBeforeAction(QObject *owner);
    // The claim of `owner` was ended (LinkClaims::workEnded).
    void workEnded(QObject *owner, bool userLeft);

public:
    // Tests shorten the wait before a failed write is tried again.
    void setWriteRetryDelayMs(int ms) { m_writes.setRetryDelayMs(ms); }

private:
    BleCentral();
    ~BleCentral() override;

    // What the link's claims do to the link: scan, start, close.
    LinkClaims::Link claimsLink();
    void makeCentralManager();
    // Switches the reason's frames on where a held link was made under a
    // reason that never subscribed to them.
    void subscribeForReason(const QString &peripheralId);
    WatchLink makeLink();
    void endLink();
    // Writes one piece of the queue's head; false with no link.
    bool writePiece(const QString &characteristic, const QByteArray &piece);
    // The claim's action runs on a link the central already has up.
    void takeUpHeldLink(const QString &peripheralId);
    void connectFound(const QString &peripheralId, const QString &logText);
    // Runs the holding claim's action on the link and counts it as done:
    // the one place that says what a claim's action is, for a held link,
    // right after discovery and on the band's link-ready report.
    void runReasonAction(LinkAction action);
    // The band a claim of the current reason acts on: the one being bound,
    // else the current one (last_watch).
    QString bandForReason() const;
    QString bandFor(int reason) const;
    void forgetCharacteristics();
    void dropLinkLater();
    bool scanWaitsForDrop();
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

    LinkClaims m_claims; // first made, last gone: every other part reports to it
    std::unique_ptr<BleBackend> m_manager;
    std::unique_ptr<BleCommunicator> m_communicator;
    QString m_connectedDevice;
    QString m_linkedMac; // the band's on the link, until the app asks it to close
    // The user session that asked for the link: its lines go to that user's
    // log only, also when the link ends after a logout.
    quint64 m_linkSession = 0;
    QList<SearchedDeviceEntry> m_searched;
    QString m_willBindDeviceMac;
    bool m_isScaning = false;
    bool m_blepoweron = false;
    bool m_connectFromScan = false;
    bool m_isSecondWatch = false;
    bool m_syncDoneDisConnect = false;
    QSet<QString> m_characteristics; // of FFF0 on the current link; FFF6 only under the card reason
    QSet<QString> m_subscribed;      // characteristics whose notifications the central switched on
    FrameWriteQueue m_writes;
    bool m_closing = false;            // the app asked the linked band to disconnect; not yet gone
    bool m_dropping = false;           // the ended link's manager goes on the next turn of the loop
    QPointer<BleBackend> m_endedManager; // that manager
    bool m_scanAfterDrop = false;      // a scan was asked for before it went
    HeldLinkChoice m_heldLinks;
    LinkConnects m_connects;
};
