#include "watchlink/BleCentral.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "app/WBLogSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CardTunnelExchange.h"
#include "watchlink/ConnectReasonTable.h"
#include "watchlink/HeldLinkChoice.h"
#include "watchlink/LinkLog.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

#include <QMutex>
#include <QPointer>

namespace {

QMutex instanceLock;
// Never released by a static destructor: the central owns Qt objects that
// must go while the application exists. The application's post routine
// closes it.
BleCentral *instance = nullptr;

constexpr int kMinManufacturerBytes = 8;
constexpr int kMacBytes = 6;
const QString kVendorMacPrefix = QStringLiteral("f4");

void post(const QString &name)
{
    NotificationCenter::defaultCenter().post(name);
}

// Guarded by instanceLock.
LinkCollaborators &collaboratorsSlot()
{
    static LinkCollaborators collaborators;
    return collaborators;
}

QString storedWatchMac()
{
    return UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
}

} // namespace

BleCentral &BleCentral::sharedInstanse()
{
    static const bool registered = (ServiceRegistry::add("BleCentral", &BleCentral::resetForTesting), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&instanceLock);
    if (!instance) {
        instance = new BleCentral;
        static const bool closesWithTheApp = [] {
            if (QCoreApplication::instance())
                qAddPostRoutine([] { BleCentral::resetForTesting(); });
            return true;
        }();
        Q_UNUSED(closesWithTheApp)
    }
    return *instance;
}

void BleCentral::setCollaborators(LinkCollaborators collaborators)
{
    QMutexLocker locker(&instanceLock);
    collaboratorsSlot() = std::move(collaborators);
    if (instance)
        instance->m_communicator->setCollaborators(collaboratorsSlot());
}

LinkCollaborators BleCentral::collaborators()
{
    QMutexLocker locker(&instanceLock);
    return collaboratorsSlot();
}

void BleCentral::resetForTesting()
{
    QMutexLocker locker(&instanceLock);
    delete instance;
    instance = nullptr;
}

BleCentral *BleCentral::existing()
{
    QMutexLocker locker(&instanceLock);
    return instance;
}

std::shared_ptr<CardTunnelExchange> BleCentral::existingCardTunnel()
{
    QMutexLocker locker(&instanceLock);
    return instance ? instance->m_communicator->sharedCardTunnel() : nullptr;
}

void BleCentral::forgetSearchedDevice(const QString &peripheralId)
{
    m_searched.removeIf([&](const SearchedDeviceEntry &entry) { return entry.peripheralId == peripheralId; });
}

LinkClaims::Link BleCentral::claimsLink()
{
    LinkClaims::Link link;
    link.stopSearch = [this] {
        stopScan();
        // A search page that listed devices left the bound band
        // unconnectable; whoever takes the link next needs it.
        m_isScaning = false;
    };
    link.start = [this] { startScan(); };
    link.close = [this] {
        // A connect still under way for the owner who let go is not wanted.
        m_connects.cancel(m_manager.get());
        stopScan();
        disconnectToPeripheral(m_connectedDevice);
    };
    link.settling = [this] { return m_closing || m_dropping; };
    link.framesQueued = [this] { return !m_writes.empty(); };
    link.ownerGone = [this](bool cardEnded) {
        // Frames not yet begun were queued for the owner's task: none goes out.
        m_writes.dropNotBegun();
        if (cardEnded)
            m_communicator->cardTunnel().linkClosed();
    };
    link.bandFor = [this](int reason) { return bandFor(reason); };
    link.mayServe = [this](int reason) {
        // A search asks for no band; a bind names its own.
        if (reason == ConnectReasonNone || reason == ConnectReasonBind)
            return true;
        const QString band = bandFor(reason);
        return !band.isEmpty() && !m_claims.bandsLetGo().contains(band);
    };
    link.linkedBand = [this] { return m_linkedMac; };
    link.forgetUser = [this] {
        m_willBindDeviceMac.clear();
        m_searched.clear();
    };
    return link;
}

BleCentral::BleCentral()
    : m_claims(claimsLink())
    , m_communicator(std::make_unique<BleCommunicator>(makeLink(), collaboratorsSlot()))
    , m_writes([this](const QString &characteristic, const QByteArray &piece) { return writePiece(characteristic, piece); })
{
    connect(&m_writes, &FrameWriteQueue::frameGivenUp, this, [this](int attempts, const QString &error) {
        log(QStringLiteral("write failed %1 times, frame dropped: %2").arg(attempts).arg(error));
    });
    connect(&m_claims, &LinkClaims::actionDelivered, this, &BleCentral::actionDelivered);
    connect(&m_claims, &LinkClaims::linkLostBeforeAction, this, &BleCentral::linkLostBeforeAction);
    connect(&m_claims, &LinkClaims::workEnded, this, &BleCentral::workEnded);
    connect(&UserSession::shared(), &UserSession::ended, this, [this] { endWork(LinkClaims::Work::ofUser(true)); });
    makeCentralManager();
}

BleCentral::~BleCentral() = default;

WatchLink BleCentral::makeLink()
{
    WatchLink link;
    link.send = [this](const QByteArray &frame) { return bleSendData(frame); };
    link.connectReason = [this] { return m_claims.reason(); };
    link.close = [this] {
        closenotification();
        disconnectToPeripheral(m_connectedDevice);
    };
    link.markSyncFinished = [this] { m_claims.setSyncFinished(true); };
    link.markInstallRunning = [this](bool running) { m_claims.setInstallRunning(running); };
    link.runReasonAction = [this](LinkAction action) { runReasonAction(action); };
    link.linkedMac = [this] { return m_linkedMac; };
    return link;
}

void BleCentral::log(const QString &text) const
{
    LinkLog::write(text);
}

QString BleCentral::dataTohexString(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

void BleCentral::makeCentralManager()
{
    m_manager = BleBackend::create();
    BleBackend *manager = m_manager.get();
    connect(manager, &BleBackend::stateChanged, this, &BleCentral::onStateChanged);
    connect(manager, &BleBackend::peripheralDiscovered, this, &BleCentral::onDiscovered);
    connect(manager, &BleBackend::peripheralConnected, this, &BleCentral::onConnected);
    connect(manager, &BleBackend::peripheralConnectFailed, this, &BleCentral::onConnectFailed);
    connect(manager, &BleBackend::peripheralDisconnected, this, &BleCentral::onDisconnected);
    connect(manager, &BleBackend::servicesDiscovered, this, &BleCentral::onServicesDiscovered);
    connect(manager, &BleBackend::characteristicsDiscovered, this, &BleCentral::onCharacteristicsDiscovered);
    connect(manager, &BleBackend::valueUpdated, this, &BleCentral::onValueUpdated);
    connect(manager, &BleBackend::valueWritten, this, &BleCentral::onValueWritten);
}

void BleCentral::dropCentralManager()
{
    if (m_manager) {
        // Whatever the old manager still delivers must not reach the central.
        m_manager->disconnect(this);
        m_manager.release()->deleteLater();
    }
    m_connectedDevice.clear();
    m_blepoweron = false;
    m_closing = false;
}

void BleCentral::justScan()
{
    m_searched.clear();
    if (scanWaitsForDrop())
        return;
    if (!m_manager) {
        makeCentralManager();
        return;
    }
    m_manager->scanForPeripherals({});
    // A search's claim (no reason) asks no more of the link than this scan.
    if (m_claims.reason() == ConnectReasonNone)
        runReasonAction(LinkAction::Nothing);
}

void BleCentral::startScan()
{
    m_searched.clear();
    if (scanWaitsForDrop())
        return;
    if (!m_manager) {
        // The new manager reports powered-on shortly; the page that owns the
        // reason starts again on BlePoweredOn.
        makeCentralManager();
        return;
    }
    if (!m_blepoweron) {
        if (m_claims.reason() == ConnectReasonTransitCard)
            post(NotificationNames::BackToHomePageNotification);
        return;
    }
    const QString band = bandForReason();
    const HeldLinkChoice::Choice held =
        m_heldLinks.choose(*m_manager, {m_connectedDevice, m_linkedMac, band, storedWatchMac()});
    switch (held.use) {
    case HeldLinkChoice::Use::Scan:
        m_connectFromScan = true;
        m_manager->scanForPeripherals({});
        return;
    case HeldLinkChoice::Use::CloseOther:
        // It closes, and the scan looks for the right band once it has gone.
        log(QStringLiteral("held link to %1 is not the band asked for (%2): closed").arg(m_linkedMac, band));
        disconnectToPeripheral(held.peripheral.id);
        scanWaitsForDrop();
        return;
    case HeldLinkChoice::Use::TakeUp:
        takeUpHeldLink(held.peripheral.id);
        return;
    case HeldLinkChoice::Use::Connect:
        break;
    }
    const BleBackend::Peripheral &first = held.peripheral;
    log(QStringLiteral("connecting to exist : %1").arg(first.name.isEmpty() ? first.id : first.name));
    m_connectedDevice = first.id;
    m_connectFromScan = false;
    m_connects.asked(first.id);
    m_linkSession = UserSession::current();
    m_manager->connectPeripheral(first.id);
}

void BleCentral::takeUpHeldLink(const QString &peripheralId)
{
    subscribeForReason(peripheralId);
    const LinkAction action = ConnectReasonTable::row(m_claims.reason()).heldLink;
    // A link whose characteristics are still being found: the discovery
    // posts the card's connect once the card's is known.
    if (action == LinkAction::CardConnect && m_characteristics.isEmpty())
        return;
    runReasonAction(action);
}

void BleCentral::runReasonAction(LinkAction action)
{
    // The call notify is a control write: as a frame, a reason that writes
    // no frames would drop it.
    if (action == LinkAction::CallNotify)
        sendnotificationopen();
    else
        m_communicator->perform(action);
    // Whatever the action queued goes out before a claim waiting behind it
    // takes the link; an action that sends nothing is done at once.
    m_claims.actionSent();
}

QString BleCentral::bandForReason() const
{
    return bandFor(m_claims.reason());
}

QString BleCentral::bandFor(int reason) const
{
    return reason == ConnectReasonBind ? m_willBindDeviceMac : storedWatchMac();
}

void BleCentral::subscribeForReason(const QString &peripheralId)
{
    // A link made under a reason that reads nothing (the call reminder) has
    // the band's frames switched off: a reason that reads them, taking the
    // link over, would wait for an answer that never comes.
    const ConnectReasonTable::Row &reason = ConnectReasonTable::row(m_claims.reason());
    if (!reason.subscribes || peripheralId != m_connectedDevice || m_subscribed.contains(reason.reads)
        || !m_characteristics.contains(reason.reads))
        return;
    m_subscribed.insert(reason.reads);
    m_manager->setNotifyValue(peripheralId, reason.reads, true);
}

void BleCentral::stopScan()
{
    if (m_manager)
        m_manager->stopScan();
}

void BleCentral::connectToPeripheral(const QString &peripheralId)
{
    if (peripheralId.isEmpty())
        return;
    if (!m_manager) {
        makeCentralManager();
        return;
    }
    log(QStringLiteral("connecting to : %1").arg(peripheralId));
    m_connects.asked(peripheralId);
    m_linkSession = UserSession::current();
    m_manager->connectPeripheral(peripheralId);
}

void BleCentral::disconnectToPeripheral(const QString &peripheralId)
{
    if (peripheralId.isEmpty())
        return;
    log(QStringLiteral("Disconnecting device = : %1").arg(peripheralId));
    // What runs on the link ends with the app's request, not when the band
    // has gone: a sync's silence wait must not end that sync a second time.
    if (peripheralId == m_connectedDevice) {
        // What the band still sends until it has gone belongs to no one.
        m_linkedMac.clear();
        m_communicator->linkClosed();
        m_closing = m_manager && m_manager->peripheralState(peripheralId) != BleBackend::PeripheralState::Disconnected;
    }
    if (m_manager)
        m_manager->cancelPeripheralConnection(peripheralId);
}

bool BleCentral::fromCurrentManager() const
{
    return m_manager && sender() == m_manager.get();
}

void BleCentral::onStateChanged(BleBackend::ManagerState state)
{
    if (state == BleBackend::ManagerState::PoweredOff) {
        m_blepoweron = false;
        endLink();
        post(NotificationNames::BackToHomePageNotification);
    } else if (state == BleBackend::ManagerState::PoweredOn) {
        m_blepoweron = true;
        post(NotificationNames::BlePoweredOn);
    }
}

void BleCentral::onDiscovered(const BleBackend::Advertisement &advertisement)
{
    if (advertisement.name.isEmpty())
        return;
    const int rssi = advertisement.rssi >= 1 ? -advertisement.rssi : advertisement.rssi;
    log(QStringLiteral("Searched to peripheral.name %1, rssi = %2").arg(advertisement.name).arg(rssi));
    if (advertisement.manufacturerData.size() < kMinManufacturerBytes)
        return;
    const QString mac = dataTohexString(advertisement.manufacturerData.right(kMacBytes));
    if (!mac.startsWith(kVendorMacPrefix))
        return;
    for (const SearchedDeviceEntry &entry : std::as_const(m_searched)) {
        if (entry.mac == mac) {
            log(QStringLiteral("Already in searched list"));
            return;
        }
    }
    // Strongest signal first.
    const SearchedDeviceEntry entry{advertisement.peripheralId, advertisement.name, rssi, mac};
    auto weaker = std::find_if(m_searched.begin(), m_searched.end(), [rssi](const SearchedDeviceEntry &e) { return e.rssi < rssi; });
    m_searched.insert(weaker, entry);
    post(NotificationNames::BleSearched);

    if (m_claims.reason() == ConnectReasonBind) {
        if (mac.toUpper() == m_willBindDeviceMac)
            connectFound(advertisement.peripheralId, QStringLiteral("willBind device found, connecting to mac : %1").arg(mac));
    } else if (mac == storedWatchMac().toLower() && !m_isScaning && m_claims.asksForConnect()) {
        // An advert on its way when the work that asked ended connects nothing.
        connectFound(advertisement.peripheralId, QStringLiteral("Last device found, connecting to mac : %1").arg(mac));
    }
}

void BleCentral::connectFound(const QString &peripheralId, const QString &logText)
{
    // Connecting is left to the next turn of the event loop; the scan goes
    // on until the link is made.
    QTimer::singleShot(0, this, [this, peripheralId, logText, round = m_connects.round()] {
        if (!m_connects.roundLasts(round))
            return;
        if (!m_manager) {
            makeCentralManager();
            return;
        }
        log(logText);
        m_connectFromScan = true;
        connectToPeripheral(peripheralId);
    });
}

void BleCentral::onConnected(const QString &peripheralId)
{
    if (!fromCurrentManager())
        return;
    if (m_connects.answered(peripheralId)) {
        log(QStringLiteral("a cancelled connect came up: closed %1").arg(peripheralId));
        m_manager->cancelPeripheralConnection(peripheralId);
        return;
    }
    stopScan();
    m_communicator->resetReceiveBuffer();
    m_writes.clear();
    m_connectedDevice = peripheralId;
    m_closing = false;
    // A link the phone held is the bound band's (its MAC read checks it).
    m_linkedMac = storedWatchMac().toUpper();
    log(QStringLiteral("Connected to peripheral: %1").arg(peripheralId));
    m_manager->discoverServices(peripheralId, {kService});
    for (const SearchedDeviceEntry &entry : std::as_const(m_searched)) {
        if (entry.peripheralId == peripheralId) {
            m_linkedMac = entry.mac.toUpper();
            UserDefaults::standardUserDefaults().setObject(m_linkedMac, PreferenceKeys::LastWatch);
        }
    }
    post(NotificationNames::BleConnected);
}

void BleCentral::onConnectFailed(const QString &peripheralId, const QString &error)
{
    m_connects.failed(peripheralId);
    log(QStringLiteral("connect device failed = %1 %2").arg(peripheralId, error));
}

void BleCentral::onDisconnected(const QString &peripheralId, const QString &error)
{
    m_syncDoneDisConnect = m_claims.reason() == ConnectReasonSync;
    WBLogSingleton::sharedSingleTon().writeLog(
        QStringLiteral(" didDisconnectPeripheral device = %1 error=%2\n").arg(peripheralId, error), m_linkSession);
    endLink();
    post(NotificationNames::CardDisconnect);
    m_claims.bandDisconnected();
}

void BleCentral::endLink()
{
    m_closing = false;
    m_linkedMac.clear();
    m_claims.linkEnded();
    forgetCharacteristics();
    m_communicator->linkClosed();
    dropLinkLater();
}

void BleCentral::forgetCharacteristics()
{
    m_characteristics.remove(kCardCharacteristic);
    m_characteristics.remove(kSendCharacteristic);
    m_characteristics.remove(kRecvCharacteristic);
    m_subscribed.clear();
    // Frames for the link that ended are not sent on the next one.
    m_writes.clear();
}

void BleCentral::dropLinkLater()
{
    // Dropped on the next turn of the loop, after every observer of this
    // event has run; no caller ever sees half of it. Only the manager whose
    // link ended is dropped: one that an observer made in the meantime (a
    // page starting again) is left to report its state.
    m_dropping = true;
    m_endedManager = m_manager.get();
    QTimer::singleShot(0, this, [this, ended = QPointer<BleBackend>(m_manager.get())] {
        m_dropping = false;
        if (m_manager.get() == ended.data())
            dropCentralManager();
        // Claims that waited for a holder whose link was closing go on now.
        m_claims.linkSettled();
        // A scan asked for meanwhile goes to a fresh manager; its owner
        // starts again on BlePoweredOn, as after any new manager.
        if (std::exchange(m_scanAfterDrop, false) && !m_manager)
            makeCentralManager();
    });
}

bool BleCentral::scanWaitsForDrop()
{
    // While the link the app asked to close is still going, a scan would
    // take it up again, and its end would leave the owner with nothing; on
    // the ended link's manager, the scan would go with it on the next turn
    // of the loop. Either way nothing would start another scan: it is made
    // on a fresh manager once the link has gone.
    const bool ending = m_closing || (m_dropping && m_manager && m_manager.get() == m_endedManager.data());
    if (!ending)
        return false;
    m_scanAfterDrop = true;
    return true;
}

void BleCentral::onServicesDiscovered(const QString &peripheralId, const QStringList &services, const QString &error)
{
    if (!fromCurrentManager())
        return;
    if (!error.isEmpty()) {
        log(QStringLiteral("Error discovering service:%1").arg(error));
        return;
    }
    if (services.contains(kService, Qt::CaseInsensitive))
        m_manager->discoverCharacteristics(peripheralId, kService);
}

void BleCentral::onCharacteristicsDiscovered(const QString &peripheralId, const QString &service,
                                             const QStringList &characteristics, const QString &error)
{
    if (!fromCurrentManager())
        return;
    if (service.compare(kService, Qt::CaseInsensitive) != 0)
        return;
    if (!error.isEmpty()) {
        log(QStringLiteral("Error discovering characteristic:%1").arg(error));
        return;
    }
    const ConnectReasonTable::Row &reason = ConnectReasonTable::row(m_claims.reason());
    const bool keepsCard = reason.afterDiscovery == ConnectReasonTable::AfterDiscovery::KeepCardTunnel;
    for (const QString &raw : characteristics) {
        const QString uuid = raw.toUpper();
        log(QStringLiteral("Discovered characteristic UUID: %1").arg(uuid));
        // The card characteristic is kept whatever the reason: a card page
        // that takes over a link the sync made opens its channel on it.
        m_characteristics.insert(uuid);
        if (uuid == kReadCharacteristic && !m_connectFromScan)
            m_manager->readValue(peripheralId, kReadCharacteristic);
        if (reason.subscribes && uuid == reason.reads) {
            m_subscribed.insert(uuid);
            m_manager->setNotifyValue(peripheralId, uuid, true);
        }
    }
    if (keepsCard && m_characteristics.contains(kCardCharacteristic))
        runReasonAction(LinkAction::CardConnect);
    if (reason.afterDiscovery == ConnectReasonTable::AfterDiscovery::WriteCallNotify
        && m_characteristics.contains(kControlWriteCharacteristic))
        runReasonAction(LinkAction::CallNotify);
}

void BleCentral::onValueUpdated(const QString &peripheralId, const QString &characteristic, const QByteArray &value)
{
    if (!fromCurrentManager())
        return;
    const QString uuid = characteristic.toUpper();
    if (uuid == kRecvCharacteristic || uuid == kCardCharacteristic) {
        m_communicator->receivedDataHandler(value);
        post(NotificationNames::BleTransmitting);
    } else if (uuid == kReadCharacteristic) {
        // A link the phone held to another wearable is not used.
        if (dataTohexString(value).compare(storedWatchMac(), Qt::CaseInsensitive) != 0) {
            m_heldLinks.reject(peripheralId, storedWatchMac());
            disconnectToPeripheral(peripheralId);
            startScan();
        } else {
            m_heldLinks.accept(peripheralId);
        }
    }
}

bool BleCentral::bleSendData(const QByteArray &frame)
{
    if (!m_manager || m_connectedDevice.isEmpty() || frame.isEmpty())
        return false;
    // A reason that writes nothing through this path drops the frame here,
    // so it cannot block the queue.
    const QString target = ConnectReasonTable::row(m_claims.reason()).writes;
    if (target.isEmpty() || !m_characteristics.contains(target))
        return false;
    // One pair of lines per frame: held with the record lines, written at
    // the next unbuffered line or the end of the sync.
    if (target == kSendCharacteristic)
        LinkLog::record(QStringLiteral("send data to : ") + target);
    LinkLog::record(QStringLiteral("bingo.. send len = ") + QString::number(frame.size()));
    m_writes.push(frame, target);
    return true;
}

bool BleCentral::writePiece(const QString &characteristic, const QByteArray &piece)
{
    if (!m_manager || m_connectedDevice.isEmpty())
        return false;
    m_manager->writeValue(m_connectedDevice, characteristic, piece);
    return true;
}

void BleCentral::onValueWritten(const QString &peripheralId, const QString &characteristic, const QString &error)
{
    Q_UNUSED(peripheralId)
    if (fromCurrentManager() && m_writes.written(characteristic, error))
        m_claims.framesWritten();
}

void BleCentral::bleSendControlData(const QByteArray &data)
{
    if (m_manager && !m_connectedDevice.isEmpty() && m_characteristics.contains(kControlWriteCharacteristic)) {
        m_manager->writeValue(m_connectedDevice, kControlWriteCharacteristic, data);
    }
}

void BleCentral::closenotification()
{
    if (m_manager && !m_connectedDevice.isEmpty() && m_characteristics.contains(kRecvCharacteristic)) {
        m_subscribed.remove(kRecvCharacteristic);
        m_manager->setNotifyValue(m_connectedDevice, kRecvCharacteristic, false);
    }
}

void BleCentral::openTrafficCardnotification()
{
    if (m_manager && !m_connectedDevice.isEmpty() && m_characteristics.contains(kCardCharacteristic))
        m_manager->setNotifyValue(m_connectedDevice, kCardCharacteristic, true);
}

void BleCentral::closeTrafficCardnotification()
{
    if (m_manager && !m_connectedDevice.isEmpty() && m_characteristics.contains(kCardCharacteristic))
        m_manager->setNotifyValue(m_connectedDevice, kCardCharacteristic, false);
}

void BleCentral::closeIncomingNotification()
{
    if (m_manager && !m_connectedDevice.isEmpty() && m_characteristics.contains(kControlWriteCharacteristic))
        m_manager->setNotifyValue(m_connectedDevice, kControlWriteCharacteristic, false);
}

void BleCentral::sendnotificationopen()
{
    if (!m_connectedDevice.isEmpty())
        bleSendControlData(BleCommunicator::callNotifyFrame());
}
