#include "platform/ble/QtBleBackend.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

namespace {

QString shortUuid(const QBluetoothUuid &uuid)
{
    bool ok = false;
    const quint16 value = uuid.toUInt16(&ok);
    return ok ? QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper() : uuid.toString(QUuid::WithoutBraces);
}

QBluetoothUuid fullUuid(const QString &text)
{
    bool ok = false;
    const quint16 value = text.toUShort(&ok, 16);
    return ok && text.size() <= 4 ? QBluetoothUuid(value) : QBluetoothUuid(QUuid::fromString(text));
}

const QBluetoothUuid kClientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

} // namespace

QtBleBackend::QtBleBackend(QObject *parent)
    : BleBackend(parent)
    , m_local(new QBluetoothLocalDevice(this))
    , m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
    m_agent->setLowEnergyDiscoveryTimeout(0); // scan until told to stop
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, [this](const QBluetoothDeviceInfo &info) {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        if (!m_scanServices.isEmpty()) {
            bool offers = false;
            for (const QBluetoothUuid &uuid : info.serviceUuids())
                offers = offers || m_scanServices.contains(shortUuid(uuid), Qt::CaseInsensitive);
            if (!offers)
                return;
        }
        const QString id = idOf(info);
        const bool fresh = !m_seen.contains(id);
        m_seen.insert(id, info);
        if (fresh)
            emit peripheralDiscovered(Advertisement{id, info.name(), info.rssi(), manufacturerBytes(info)});
    });
    connect(m_local, &QBluetoothLocalDevice::hostModeStateChanged, this, &QtBleBackend::refreshState);
    // The phone API reports the first state a moment after the manager is made.
    QTimer::singleShot(0, this, &QtBleBackend::refreshState);
}

QtBleBackend::~QtBleBackend()
{
    for (Link &link : m_links) {
        if (link.controller)
            link.controller->disconnectFromDevice();
    }
}

void QtBleBackend::refreshState()
{
    ManagerState next = ManagerState::Unsupported;
    if (m_local->isValid())
        next = m_local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? ManagerState::PoweredOff
                                                                             : ManagerState::PoweredOn;
    if (next != m_state) {
        m_state = next;
        emit stateChanged(next);
    }
}

QString QtBleBackend::idOf(const QBluetoothDeviceInfo &info)
{
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}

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
    m_scanServices = serviceUuids;
    m_seen.clear();
    if (m_agent->isActive())
        m_agent->stop();
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleBackend::stopScan()
{
    if (m_agent->isActive())
        m_agent->stop();
}

QList<BleBackend::Peripheral> QtBleBackend::retrieveConnectedPeripherals(const QString &serviceUuid) const
{
    // Qt does not list links held by other apps; the ones this manager holds
    // are what it can offer.
    QList<Peripheral> out;
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        if (it->controller && it->controller->state() != QLowEnergyController::UnconnectedState
            && (serviceUuid.isEmpty() || it->controller->services().contains(fullUuid(serviceUuid))
                || it->controller->services().isEmpty()))
            out.append(Peripheral{it.key(), it->name, peripheralState(it.key())});
    }
    return out;
}

BleBackend::PeripheralState QtBleBackend::peripheralState(const QString &peripheralId) const
{
    const auto it = m_links.find(peripheralId);
    if (it == m_links.end() || !it->controller)
        return PeripheralState::Disconnected;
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
    if (!m_seen.contains(peripheralId)) {
        emit peripheralConnectFailed(peripheralId, QStringLiteral("unknown peripheral"));
        return;
    }
    Link &link = m_links[peripheralId];
    if (link.controller)
        link.controller->deleteLater();
    auto *controller = QLowEnergyController::createCentral(m_seen.value(peripheralId), this);
    link.controller = controller;
    link.name = m_seen.value(peripheralId).name();
    link.services.clear();
    connect(controller, &QLowEnergyController::connected, this, [this, peripheralId] { emit peripheralConnected(peripheralId); });
    connect(controller, &QLowEnergyController::disconnected, this,
            [this, peripheralId] { emit peripheralDisconnected(peripheralId, QString()); });
    connect(controller, &QLowEnergyController::errorOccurred, this, [this, peripheralId, controller] {
        if (controller->state() == QLowEnergyController::UnconnectedState)
            emit peripheralConnectFailed(peripheralId, controller->errorString());
    });
    connect(controller, &QLowEnergyController::discoveryFinished, this, [this, peripheralId, controller] {
        QStringList found;
        for (const QBluetoothUuid &uuid : controller->services()) {
            const QString text = shortUuid(uuid);
            if (m_links.value(peripheralId).wantedServices.isEmpty()
                || m_links.value(peripheralId).wantedServices.contains(text, Qt::CaseInsensitive))
                found.append(text);
        }
        emit servicesDiscovered(peripheralId, found, QString());
    });
    controller->connectToDevice();
}

void QtBleBackend::cancelPeripheralConnection(const QString &peripheralId)
{
    const auto it = m_links.find(peripheralId);
    if (it != m_links.end() && it->controller)
        it->controller->disconnectFromDevice();
}

void QtBleBackend::discoverServices(const QString &peripheralId, const QStringList &serviceUuids)
{
    const auto it = m_links.find(peripheralId);
    if (it == m_links.end() || !it->controller) {
        emit servicesDiscovered(peripheralId, {}, QStringLiteral("not connected"));
        return;
    }
    it->wantedServices = serviceUuids;
    it->controller->discoverServices();
}

void QtBleBackend::discoverCharacteristics(const QString &peripheralId, const QString &serviceUuid)
{
    const auto it = m_links.find(peripheralId);
    QLowEnergyService *service = (it != m_links.end() && it->controller)
        ? it->controller->createServiceObject(fullUuid(serviceUuid), this)
        : nullptr;
    if (!service) {
        emit characteristicsDiscovered(peripheralId, serviceUuid, {}, QStringLiteral("no such service"));
        return;
    }
    it->services.insert(serviceUuid.toUpper(), service);
    watchService(peripheralId, serviceUuid.toUpper(), service);
    service->discoverDetails();
}

void QtBleBackend::watchService(const QString &peripheralId, const QString &serviceUuid, QLowEnergyService *service)
{
    connect(service, &QLowEnergyService::stateChanged, this, [this, peripheralId, serviceUuid, service](QLowEnergyService::ServiceState s) {
        if (s != QLowEnergyService::RemoteServiceDiscovered)
            return;
        QStringList found;
        for (const QLowEnergyCharacteristic &c : service->characteristics())
            found.append(shortUuid(c.uuid()));
        emit characteristicsDiscovered(peripheralId, serviceUuid, found, QString());
    });
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this, peripheralId](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                emit valueUpdated(peripheralId, shortUuid(c.uuid()), value);
            });
    connect(service, &QLowEnergyService::characteristicRead, this,
            [this, peripheralId](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                emit valueUpdated(peripheralId, shortUuid(c.uuid()), value);
            });
    connect(service, &QLowEnergyService::characteristicWritten, this,
            [this, peripheralId](const QLowEnergyCharacteristic &c, const QByteArray &) {
                m_writing.remove(peripheralId);
                emit valueWritten(peripheralId, shortUuid(c.uuid()), QString());
            });
    connect(service, &QLowEnergyService::descriptorWritten, this,
            [this, peripheralId](const QLowEnergyDescriptor &d, const QByteArray &value) {
                if (d.uuid() == kClientConfiguration)
                    emit notifyStateUpdated(peripheralId, m_notifying.value(peripheralId),
                                            value != QByteArray::fromHex("0000"), QString());
            });
    // Qt names no characteristic with a service error: a write outstanding on
    // this peripheral is the one that failed, and its writer must hear of it.
    connect(service, &QLowEnergyService::errorOccurred, this, [this, peripheralId](QLowEnergyService::ServiceError error) {
        const auto pending = m_writing.find(peripheralId);
        if (pending == m_writing.end() || error == QLowEnergyService::NoError || error == QLowEnergyService::DescriptorWriteError
            || error == QLowEnergyService::DescriptorReadError || error == QLowEnergyService::CharacteristicReadError)
            return;
        const QString characteristic = pending.value();
        m_writing.erase(pending);
        emit valueWritten(peripheralId, characteristic, QStringLiteral("write failed (%1)").arg(int(error)));
    });
}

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
    if (QLowEnergyService *service = serviceFor(peripheralId, characteristic))
        service->readCharacteristic(service->characteristic(fullUuid(characteristic)));
}

void QtBleBackend::writeValue(const QString &peripheralId, const QString &characteristic, const QByteArray &value)
{
    QLowEnergyService *service = serviceFor(peripheralId, characteristic);
    if (!service) {
        emit valueWritten(peripheralId, characteristic, QStringLiteral("no such characteristic"));
        return;
    }
    m_writing.insert(peripheralId, characteristic.toUpper());
    service->writeCharacteristic(service->characteristic(fullUuid(characteristic)), value,
                                 QLowEnergyService::WriteWithResponse);
}

void QtBleBackend::setNotifyValue(const QString &peripheralId, const QString &characteristic, bool enabled)
{
    QLowEnergyService *service = serviceFor(peripheralId, characteristic);
    if (!service)
        return;
    const QLowEnergyDescriptor cccd = service->characteristic(fullUuid(characteristic)).descriptor(kClientConfiguration);
    m_notifying.insert(peripheralId, characteristic);
    if (cccd.isValid())
        service->writeDescriptor(cccd, enabled ? QByteArray::fromHex("0100") : QByteArray::fromHex("0000"));
}
