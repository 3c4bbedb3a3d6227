/*
 * Implements BleBackend on Qt Bluetooth. A discovery agent feeds LE advertisements, which are
 * filtered by the scan's services and reported once per id per scan. Each advertisement and each
 * successful service discovery also goes into a process-wide table of names and services, which
 * later lets links the system holds be offered and connected by address. Each peripheral this
 * manager connects gets a Link with its controller, its service objects and flags for the answers
 * still owed. Controller and service signals carry the peripheral id, and handlers compare against
 * the Link's current controller, so a replaced controller stays silent. The outstanding write and
 * the queued CCCD switches are kept per peripheral, so errors that name no characteristic can
 * still be answered.
 */
#include "platform/ble/QtBleBackend.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

namespace {

// Gives the 16-bit form as four upper-case hex digits, zero-padded (0xfff1 gives "FFF1", 0xa gives
// "000A"), or the full UUID without braces when there is no 16-bit form.
QString shortUuid(const QBluetoothUuid &uuid)
{
    bool ok = false;
    const quint16 value = uuid.toUInt16(&ok);
    return ok ? QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper() : uuid.toString(QUuid::WithoutBraces);
}

// Reverses shortUuid: text of at most four hex digits becomes a 16-bit Bluetooth UUID ("FFF1"
// gives 0xFFF1). Longer text such as "00FFF1" is parsed as a full UUID string even though it reads
// as a number.
QBluetoothUuid fullUuid(const QString &text)
{
    bool ok = false;
    const quint16 value = text.toUShort(&ok, 16);
    return ok && text.size() <= 4 ? QBluetoothUuid(value) : QBluetoothUuid(QUuid::fromString(text));
}

QStringList shortUuids(const QList<QBluetoothUuid> &uuids)
{
    QStringList out;
    for (const QBluetoothUuid &uuid : uuids)
        out.append(shortUuid(uuid));
    return out;
}

// The descriptor through which a characteristic's notifications are switched; descriptorWritten
// ignores every other descriptor.
const QBluetoothUuid kClientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

// What the phone knows of peripherals it has heard of in this run: a link the
// system holds can be offered for a service only when its services are known.
struct Remembered
{
    QString name;
    QStringList services;
};

// Static rather than per backend, so what one manager learned is still there for the next manager
// the app makes after a disconnect.
QHash<QString, Remembered> &remembered()
{
    static QHash<QString, Remembered> known;
    return known;
}

} // namespace

QtBleBackend::QtBleBackend(QObject *parent)
    : BleBackend(parent)
    , m_local(new QBluetoothLocalDevice(this))
    , m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
    m_agent->setLowEnergyDiscoveryTimeout(0); // scan until told to stop
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, [this](const QBluetoothDeviceInfo &info) {
        // Drops reports that arrive while no scan is wanted, and those from devices without an LE
        // configuration.
        if (!m_scanning || !(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        const QString id = idOf(info);
        // Remembered before the service filter, so a peripheral's name and services are known even
        // when this scan's filter rejects it.
        remember(id, info.name(), shortUuids(info.serviceUuids()));
        // With a filter, at least one advertised service must match, compared case-insensitively;
        // an empty filter lets every peripheral through.
        if (!m_scanServices.isEmpty()) {
            bool offers = false;
            for (const QBluetoothUuid &uuid : info.serviceUuids())
                offers = offers || m_scanServices.contains(shortUuid(uuid), Qt::CaseInsensitive);
            if (!offers)
                return;
        }
        // m_seen always keeps the newest info for connectPeripheral, but peripheralDiscovered goes
        // out only the first time an id appears in this scan.
        const bool fresh = !m_seen.contains(id);
        m_seen.insert(id, info);
        if (fresh)
            emit peripheralDiscovered(Advertisement{id, info.name(), info.rssi(), manufacturerBytes(info)});
    });
    connect(m_local, &QBluetoothLocalDevice::hostModeStateChanged, this, &QtBleBackend::refreshState);
    // The phone API reports the first state a moment after the manager is made.
    QTimer::singleShot(0, this, &QtBleBackend::refreshState);
}

// Detaches from each controller before disconnecting, so the close it starts no longer reaches
// this object's handlers; the controllers are children of this object.
QtBleBackend::~QtBleBackend()
{
    for (Link &link : m_links) {
        if (link.controller) {
            link.controller->disconnect(this);
            link.controller->disconnectFromDevice();
        }
    }
}

void QtBleBackend::refreshState()
{
    // Without a valid local adapter the state is Unsupported; otherwise host power alone picks
    // PoweredOff or PoweredOn. Since m_state starts as Unknown and next is never Unknown, the
    // first refresh always emits.
    ManagerState next = ManagerState::Unsupported;
    if (m_local->isValid())
        next = m_local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? ManagerState::PoweredOff
                                                                             : ManagerState::PoweredOn;
    if (next != m_state) {
        m_state = next;
        emit stateChanged(next);
    }
}

// Merges into the shared table: an empty name never erases a known one, and services only
// accumulate, skipping case-insensitive duplicates.
void QtBleBackend::remember(const QString &id, const QString &name, const QStringList &services)
{
    Remembered &known = remembered()[id];
    if (!name.isEmpty())
        known.name = name;
    for (const QString &service : services) {
        if (!known.services.contains(service, Qt::CaseInsensitive))
            known.services.append(service);
    }
}

QString QtBleBackend::idOf(const QBluetoothDeviceInfo &info)
{
    // connectPeripheral can rebuild device info only from the address form, not from the device
    // UUID.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}

// Uses only the first entry Qt's manufacturer map yields. For example, company id 0x1234 with
// payload AB CD gives 34 12 AB CD; with no manufacturer data the result is empty.
QByteArray QtBleBackend::manufacturerBytes(const QBluetoothDeviceInfo &info)
{
    QByteArray bytes;
    const auto data = info.manufacturerData();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        bytes.append(char(it.key() & 0xFF));
        bytes.append(char(it.key() >> 8));
        bytes.append(it.value());
        break; // an advertisement carries one manufacturer block
    }
    return bytes;
}

void QtBleBackend::scanForPeripherals(const QStringList &serviceUuids)
{
    // Each call starts a fresh scan: the filter is replaced, and m_seen is cleared so every
    // peripheral is reported again. A running agent is stopped before the restart.
    m_scanServices = serviceUuids;
    m_seen.clear();
    m_scanning = true;
    if (m_agent->isActive())
        m_agent->stop();
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleBackend::stopScan()
{
    // Cleared even when the agent is already idle, so the deviceDiscovered handler ignores
    // anything that still arrives.
    m_scanning = false;
    if (m_agent->isActive())
        m_agent->stop();
}

QList<BleBackend::Peripheral> QtBleBackend::retrieveConnectedPeripherals(const QString &serviceUuid) const
{
    QList<Peripheral> out;
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        // This manager's own links that are not Unconnected, counted when the controller offers
        // the service or has discovered none yet; an empty serviceUuid matches every link.
        if (it->controller && it->controller->state() != QLowEnergyController::UnconnectedState
            && (serviceUuid.isEmpty() || it->controller->services().contains(fullUuid(serviceUuid))
                || it->controller->services().isEmpty()))
            out.append(Peripheral{it.key(), it->name, peripheralState(it.key())});
    }
    // Links the system holds outside this manager, for peripherals whose
    // services are known from an earlier advertisement or link.
    for (const QBluetoothAddress &address : m_local->connectedDevices()) {
        const QString id = address.toString();
        const auto known = remembered().constFind(id);
        // Skips addresses never remembered, and those this manager's own link does not count as
        // Disconnected.
        if (known == remembered().constEnd() || peripheralState(id) != PeripheralState::Disconnected)
            continue;
        // Matched by text against the remembered short UUIDs. They are listed as Disconnected
        // because this manager holds no link to them.
        if (serviceUuid.isEmpty() || known->services.contains(serviceUuid, Qt::CaseInsensitive))
            out.append(Peripheral{id, known->name, PeripheralState::Disconnected});
    }
    return out;
}

BleBackend::PeripheralState QtBleBackend::peripheralState(const QString &peripheralId) const
{
    const auto it = m_links.find(peripheralId);
    if (it == m_links.end() || !it->controller)
        return PeripheralState::Disconnected;
    // Closing already counts as Disconnected; every state after connecting, including discovery,
    // counts as Connected.
    switch (it->controller->state()) {
    case QLowEnergyController::UnconnectedState:
    case QLowEnergyController::ClosingState:
        return PeripheralState::Disconnected;
    case QLowEnergyController::ConnectingState:
        return PeripheralState::Connecting;
    default:
        return PeripheralState::Connected;
    }
}

void QtBleBackend::connectPeripheral(const QString &peripheralId)
{
    QBluetoothDeviceInfo info = m_seen.value(peripheralId);
    // A peripheral from the current scan is used as advertised. Otherwise a remembered id that
    // parses as an address is rebuilt as LE device info, so a held link can be opened without
    // scanning.
    if (!info.isValid() && remembered().contains(peripheralId) && !QBluetoothAddress(peripheralId).isNull()) {
        // A held link: Qt connects by address.
        info = QBluetoothDeviceInfo(QBluetoothAddress(peripheralId), remembered().value(peripheralId).name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    // Fails synchronously, inside this call, rather than on a later turn.
    if (!info.isValid()) {
        emit peripheralConnectFailed(peripheralId, QStringLiteral("unknown peripheral"));
        return;
    }
    Link &link = m_links[peripheralId];
    // A repeat connect replaces the old controller. It is detached first so its closing signals
    // cannot reach the new Link, and it is deleted on a later turn.
    if (link.controller) {
        link.controller->disconnect(this);
        link.controller->deleteLater();
    }
    auto *controller = QLowEnergyController::createCentral(info, this);
    // Resetting the Link drops the flags, wanted services and service objects of the previous
    // connection.
    link = Link{};
    link.controller = controller;
    link.name = info.name();
    // Wired before connectToDevice, since Qt may report a held link inside that call.
    watchController(peripheralId, controller);
    controller->connectToDevice();
}

void QtBleBackend::watchController(const QString &peripheralId, QLowEnergyController *controller)
{
    // Queued, so peripheralConnected never fires inside connectPeripheral. By the time the handler
    // runs, a replaced or already-closed controller is ignored.
    connect(controller, &QLowEnergyController::connected, this, [this, peripheralId, controller] {
        Link &link = m_links[peripheralId];
        // A link that closed before this turn was reported as failed already.
        if (link.controller != controller || controller->state() == QLowEnergyController::UnconnectedState)
            return;
        link.connected = true;
        emit peripheralConnected(peripheralId);
    }, Qt::QueuedConnection); // Qt reports a link the system holds at once, inside connectToDevice()
    connect(controller, &QLowEnergyController::stateChanged, this,
            [this, peripheralId, controller](QLowEnergyController::ControllerState state) {
                // Every path to UnconnectedState, including cancelPeripheralConnection and the
                // destructor's disconnect before detaching, funnels into onControllerClosed.
                if (state == QLowEnergyController::UnconnectedState)
                    onControllerClosed(peripheralId, controller);
            });
    connect(controller, &QLowEnergyController::errorOccurred, this, [this, peripheralId, controller] {
        Link &link = m_links[peripheralId];
        if (link.controller != controller)
            return;
        // An error before the controller ever left its first state (no
        // adapter, no such device) changes no state: the attempt ends here.
        if (controller->state() == QLowEnergyController::UnconnectedState && !link.connected) {
            const QString error = controller->errorString();
            // Deferred one turn so the failure never arrives inside the caller's own call. The
            // error text is taken now, while the controller is known to exist.
            QTimer::singleShot(0, this, [this, peripheralId, error] { emit peripheralConnectFailed(peripheralId, error); });
        }
        else if (link.discoveringServices)
            reportServices(peripheralId, controller->errorString());
    });
    // BlueZ's discovery finishes inside discoverServices(); results come later.
    connect(controller, &QLowEnergyController::discoveryFinished, this,
            [this, peripheralId] { reportServices(peripheralId, QString()); }, Qt::QueuedConnection);
}

// Ignores a controller that has been replaced. Whether peripheralConnected was reported decides
// the signal: an open link ends with peripheralDisconnected, and an attempt that never opened ends
// with peripheralConnectFailed.
void QtBleBackend::onControllerClosed(const QString &peripheralId, QLowEnergyController *controller)
{
    Link &link = m_links[peripheralId];
    if (link.controller != controller)
        return;
    // The text is empty when the controller holds no error; a failed attempt with no text is
    // reported as "connection closed".
    const QString error = controller->error() == QLowEnergyController::NoError ? QString() : controller->errorString();
    link.discoveringServices = false;
    m_notifying.remove(peripheralId); // Qt drops the switches it had not made
    if (link.connected) {
        link.connected = false;
        emit peripheralDisconnected(peripheralId, error);
        // BlueZ ends the links before it reports the adapter off, in a
        // message of its own. The adapter is asked now, so that a link lost
        // to Bluetooth switched off is followed in this turn by the power-off,
        // before a central drops this manager for the link's end.
        refreshState();
    } else {
        emit peripheralConnectFailed(peripheralId, error.isEmpty() ? QStringLiteral("connection closed") : error);
    }
}

// Answers an owed discovery at most once. The flag is checked and cleared first, so the queued
// discoveryFinished, an error and the already-discovered shortcut cannot all report. On success
// every offered service is remembered, and only the wanted ones are returned (all of them if the
// list is empty). For example, offered "180F" and "FFF0" with wanted "fff0" gives "FFF0"; on error
// the list is empty.
void QtBleBackend::reportServices(const QString &peripheralId, const QString &error)
{
    Link &link = m_links[peripheralId];
    if (!link.discoveringServices || !link.controller)
        return;
    link.discoveringServices = false;
    QStringList found;
    if (error.isEmpty()) {
        const QStringList offered = shortUuids(link.controller->services());
        remember(peripheralId, link.name, offered);
        for (const QString &uuid : offered) {
            if (link.wantedServices.isEmpty() || link.wantedServices.contains(uuid, Qt::CaseInsensitive))
                found.append(uuid);
        }
    }
    emit servicesDiscovered(peripheralId, found, error);
}

// Only asks the controller to disconnect; the signal comes later through onControllerClosed.
// Unknown ids do nothing.
void QtBleBackend::cancelPeripheralConnection(const QString &peripheralId)
{
    const auto it = m_links.find(peripheralId);
    if (it != m_links.end() && it->controller)
        it->controller->disconnectFromDevice();
}

void QtBleBackend::discoverServices(const QString &peripheralId, const QStringList &serviceUuids)
{
    const auto it = m_links.find(peripheralId);
    // Requires peripheralConnected to have been reported; otherwise the call fails synchronously.
    if (it == m_links.end() || !it->controller || !it->connected) {
        emit servicesDiscovered(peripheralId, {}, QStringLiteral("not connected"));
        return;
    }
    // Set before discovery, so reportServices knows an answer is owed and what to filter by.
    it->wantedServices = serviceUuids;
    it->discoveringServices = true;
    if (it->controller->state() == QLowEnergyController::DiscoveredState) {
        // Qt discovers once per connection; the answer is already known.
        QTimer::singleShot(0, this, [this, peripheralId] { reportServices(peripheralId, QString()); });
        return;
    }
    it->controller->discoverServices();
}

void QtBleBackend::discoverCharacteristics(const QString &peripheralId, const QString &serviceUuid)
{
    const auto it = m_links.find(peripheralId);
    // createServiceObject yields null for a service the controller has not discovered, and a
    // missing Link gives null too; both fail at once.
    QLowEnergyService *service = (it != m_links.end() && it->controller)
        ? it->controller->createServiceObject(fullUuid(serviceUuid), this)
        : nullptr;
    if (!service) {
        emit characteristicsDiscovered(peripheralId, serviceUuid, {}, QStringLiteral("no such service"));
        return;
    }
    // Keyed by upper-cased short UUID; serviceFor searches these objects for characteristics.
    it->services.insert(serviceUuid.toUpper(), service);
    watchService(peripheralId, serviceUuid.toUpper(), service);
    watchServiceErrors(peripheralId, serviceUuid.toUpper(), service);
    // The owed flag is a dynamic property of the service object, so each service carries its own
    // and both the state handler and the error handler can clear it.
    service->setProperty("discovering", true); // characteristicsDiscovered is owed
    service->discoverDetails();
}

void QtBleBackend::watchService(const QString &peripheralId, const QString &serviceUuid, QLowEnergyService *service)
{
    // Queued, so no report comes inside discoverDetails. The flag is read and cleared on every
    // state change, and only RemoteServiceDiscovering puts it back, so one discovery answers once,
    // whether it ends discovered or invalid.
    connect(service, &QLowEnergyService::stateChanged, this, [this, peripheralId, serviceUuid, service](QLowEnergyService::ServiceState s) {
        const bool owed = service->property("discovering").toBool();
        service->setProperty("discovering", false);
        if (s == QLowEnergyService::RemoteServiceDiscovered && owed) {
            QStringList found;
            for (const QLowEnergyCharacteristic &c : service->characteristics())
                found.append(shortUuid(c.uuid()));
            emit characteristicsDiscovered(peripheralId, serviceUuid, found, QString());
        } else if (s == QLowEnergyService::InvalidService) {
            // The link went away under the service: whatever it owed ends.
            if (owed)
                emit characteristicsDiscovered(peripheralId, serviceUuid, {}, QStringLiteral("service invalid"));
            // An outstanding write on this peripheral is answered here too; take() removes it so
            // it cannot be answered twice.
            if (m_writing.contains(peripheralId))
                emit valueWritten(peripheralId, m_writing.take(peripheralId), QStringLiteral("service invalid"));
        } else if (s == QLowEnergyService::RemoteServiceDiscovering) {
            service->setProperty("discovering", owed);
        }
    }, Qt::QueuedConnection);
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this, peripheralId](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                // Notifications and read results both surface as valueUpdated, with nothing to
                // tell them apart.
                emit valueUpdated(peripheralId, shortUuid(c.uuid()), value);
            });
    connect(service, &QLowEnergyService::characteristicRead, this,
            [this, peripheralId](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                emit valueUpdated(peripheralId, shortUuid(c.uuid()), value);
            });
    connect(service, &QLowEnergyService::characteristicWritten, this,
            [this, peripheralId](const QLowEnergyCharacteristic &c, const QByteArray &) {
                // Cleared before reporting, so a later service error finds no write to fail.
                m_writing.remove(peripheralId);
                emit valueWritten(peripheralId, shortUuid(c.uuid()), QString());
            });
    connect(service, &QLowEnergyService::descriptorWritten, this,
            [this, peripheralId, service](const QLowEnergyDescriptor &d, const QByteArray &value) {
                // Pops the oldest pending switch, keeping the queue in step with the order of the
                // writes, but names the characteristic whose CCCD equals this descriptor when one
                // matches. Any value other than all zero counts as enabled.
                if (d.uuid() != kClientConfiguration)
                    return;
                QList<NotifySwitch> &pending = m_notifying[peripheralId];
                QString characteristic = pending.isEmpty() ? QString() : pending.takeFirst().characteristic;
                for (const QLowEnergyCharacteristic &c : service->characteristics()) {
                    if (c.descriptor(kClientConfiguration) == d)
                        characteristic = shortUuid(c.uuid());
                }
                emit notifyStateUpdated(peripheralId, characteristic, value != QByteArray::fromHex("0000"), QString());
            });
}

void QtBleBackend::watchServiceErrors(const QString &peripheralId, const QString &serviceUuid, QLowEnergyService *service)
{
    // Qt names no characteristic with a service error: the operation
    // outstanding on this peripheral is the one that failed, and whoever
    // waits for it must hear of it.
    connect(service, &QLowEnergyService::errorOccurred, this,
            [this, peripheralId, serviceUuid, service](QLowEnergyService::ServiceError error) {
                const QString text = QStringLiteral("service error %1").arg(int(error));
                // Read errors are ignored because readValue keeps no pending state. A descriptor
                // write error fails the oldest pending switch and reports the state it meant to
                // leave: a failed enable reports enabled as false.
                switch (error) {
                case QLowEnergyService::NoError:
                case QLowEnergyService::CharacteristicReadError:
                case QLowEnergyService::DescriptorReadError:
                    return;
                case QLowEnergyService::DescriptorWriteError:
                    if (!m_notifying.value(peripheralId).isEmpty()) {
                        const NotifySwitch failed = m_notifying[peripheralId].takeFirst();
                        emit notifyStateUpdated(peripheralId, failed.characteristic, !failed.enabled, text);
                    }
                    return;
                // An unknown error during characteristic discovery answers that discovery.
                // Otherwise it, like every unlisted error, falls through to fail the outstanding
                // write.
                case QLowEnergyService::UnknownError:
                    if (service->property("discovering").toBool()) {
                        service->setProperty("discovering", false);
                        emit characteristicsDiscovered(peripheralId, serviceUuid, {}, text);
                        return;
                    }
                    break;
                default:
                    break;
                }
                // m_writing holds one characteristic per peripheral, the one last written.
                if (m_writing.contains(peripheralId))
                    emit valueWritten(peripheralId, m_writing.take(peripheralId), text);
            });
}

// Returns the first of this peripheral's service objects that has the characteristic, so
// discoverCharacteristics must have run for the owning service. Objects already deleted read as
// null through QPointer and are skipped.
QLowEnergyService *QtBleBackend::serviceFor(const QString &peripheralId, const QString &characteristic) const
{
    const auto it = m_links.find(peripheralId);
    if (it == m_links.end())
        return nullptr;
    for (const auto &service : it->services) {
        if (service && service->characteristic(fullUuid(characteristic)).isValid())
            return service;
    }
    return nullptr;
}

void QtBleBackend::readValue(const QString &peripheralId, const QString &characteristic)
{
    // Does nothing when no service has the characteristic; a result arrives through
    // characteristicRead as valueUpdated.
    if (QLowEnergyService *service = serviceFor(peripheralId, characteristic))
        service->readCharacteristic(service->characteristic(fullUuid(characteristic)));
}

void QtBleBackend::writeValue(const QString &peripheralId, const QString &characteristic, const QByteArray &value)
{
    QLowEnergyService *service = serviceFor(peripheralId, characteristic);
    if (!service) {
        // Answered on the next turn, like every other result.
        QTimer::singleShot(0, this, [this, peripheralId, characteristic] {
            emit valueWritten(peripheralId, characteristic, QStringLiteral("no such characteristic"));
        });
        return;
    }
    // Kept so a service error or an invalidated service, neither of which names a characteristic,
    // can still answer this write.
    m_writing.insert(peripheralId, characteristic.toUpper());
    service->writeCharacteristic(service->characteristic(fullUuid(characteristic)), value,
                                 QLowEnergyService::WriteWithResponse);
}

void QtBleBackend::setNotifyValue(const QString &peripheralId, const QString &characteristic, bool enabled)
{
    QLowEnergyService *service = serviceFor(peripheralId, characteristic);
    // Without the service or its CCCD the call does nothing and no notifyStateUpdated follows.
    if (!service)
        return;
    const QLowEnergyDescriptor cccd = service->characteristic(fullUuid(characteristic)).descriptor(kClientConfiguration);
    if (!cccd.isValid())
        return;
    // Queued before the descriptor write, so descriptorWritten or a DescriptorWriteError can pop
    // switches in the order they were made.
    m_notifying[peripheralId].append(NotifySwitch{characteristic.toUpper(), enabled});
    service->writeDescriptor(cccd, enabled ? QByteArray::fromHex("0100") : QByteArray::fromHex("0000"));
}

// What QtBleModule looks up in the module this file is built into.
extern "C" Q_DECL_EXPORT BleBackend *paceletMakeQtBleBackend() { return new QtBleBackend; }
