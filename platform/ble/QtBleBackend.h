#pragma once

#include "platform/ble/BleBackend.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

// The backend for real hardware on Qt Bluetooth: LE scans with a discovery
// agent, one QLowEnergyController per connected peripheral, and the
// notification descriptor (CCCD) switched for notifications. Peripherals are
// named by their address (or the platform's device UUID where addresses are
// hidden). Whatever Qt reports, including errors that name no
// characteristic and controllers that fail or close mid-discovery, ends as
// one of the seam's signals: a caller never waits for an answer that cannot
// come.
class QtBleBackend : public BleBackend
{
    Q_OBJECT
public:
    explicit QtBleBackend(QObject *parent = nullptr);
    ~QtBleBackend() override;

    ManagerState state() const override { return m_state; }
    void scanForPeripherals(const QStringList &serviceUuids) override;
    void stopScan() override;
    QList<Peripheral> retrieveConnectedPeripherals(const QString &serviceUuid) const override;
    PeripheralState peripheralState(const QString &peripheralId) const override;
    void connectPeripheral(const QString &peripheralId) override;
    void cancelPeripheralConnection(const QString &peripheralId) override;
    void discoverServices(const QString &peripheralId, const QStringList &serviceUuids) override;
    void discoverCharacteristics(const QString &peripheralId, const QString &serviceUuid) override;
    void readValue(const QString &peripheralId, const QString &characteristic) override;
    void writeValue(const QString &peripheralId, const QString &characteristic, const QByteArray &value) override;
    void setNotifyValue(const QString &peripheralId, const QString &characteristic, bool enabled) override;

    // Rebuilds the manufacturer-data bytes an advertisement carried: the
    // company id (little-endian) followed by its payload, as Qt hands them
    // apart.
    static QByteArray manufacturerBytes(const QBluetoothDeviceInfo &info);

private:
    struct Link
    {
        QPointer<QLowEnergyController> controller;
        QHash<QString, QPointer<QLowEnergyService>> services; // by 16-bit service UUID text
        QStringList wantedServices;
        QString name;
        bool connected = false;          // peripheralConnected was reported
        bool discoveringServices = false; // servicesDiscovered is owed
    };

    static QString idOf(const QBluetoothDeviceInfo &info);
    QLowEnergyService *serviceFor(const QString &peripheralId, const QString &characteristic) const;
    void watchController(const QString &peripheralId, QLowEnergyController *controller);
    void watchService(const QString &peripheralId, const QString &serviceUuid, QLowEnergyService *service);
    void watchServiceErrors(const QString &peripheralId, const QString &serviceUuid, QLowEnergyService *service);
    void reportServices(const QString &peripheralId, const QString &error);
    void onControllerClosed(const QString &peripheralId, QLowEnergyController *controller);
    void refreshState();
    void remember(const QString &id, const QString &name, const QStringList &services);

    ManagerState m_state = ManagerState::Unknown;
    QBluetoothLocalDevice *m_local = nullptr;
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    QHash<QString, QBluetoothDeviceInfo> m_seen;
    QHash<QString, Link> m_links;
    QStringList m_scanServices;
    bool m_scanning = false;
    struct NotifySwitch
    {
        QString characteristic;
        bool enabled = false;
    };
    QHash<QString, QList<NotifySwitch>> m_notifying; // CCCD writes awaiting their answers, in order, per peripheral
    QHash<QString, QString> m_writing;   // characteristic of the write awaiting its answer
};
