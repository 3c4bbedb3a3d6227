#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The central role of Bluetooth LE as the app uses it: power state, scans with
// advertisement data, peripherals the system already holds, connect, service
// and characteristic discovery, reads, writes with response, notifications
// and disconnect. One backend object is one "central manager": the app drops
// it after a disconnect and makes a new one, as the phone API expects.
// Peripherals and characteristics are named by text: a peripheral by an id
// the backend gives it, a characteristic by its 16-bit UUID in upper-case
// hexadecimal ("FFF1"). Every result arrives later as a signal.
class BleBackend : public QObject
{
    Q_OBJECT
public:
    enum class ManagerState { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };
    enum class PeripheralState { Disconnected, Connecting, Connected };

    struct Advertisement
    {
        QString peripheralId;
        QString name;
        int rssi = 0;
        QByteArray manufacturerData; // company id (little-endian) followed by its payload
    };

    struct Peripheral
    {
        QString id;
        QString name;
        PeripheralState state = PeripheralState::Disconnected; // for this manager
    };

    using Factory = std::function<std::unique_ptr<BleBackend>()>;

    using QObject::QObject;
    ~BleBackend() override = default;

    virtual ManagerState state() const = 0;
    // An empty list scans for every peripheral; duplicates are not reported.
    virtual void scanForPeripherals(const QStringList &serviceUuids) = 0;
    virtual void stopScan() = 0;
    // Peripherals connected to the phone that offer the service, whether this
    // manager or something else holds the link.
    virtual QList<Peripheral> retrieveConnectedPeripherals(const QString &serviceUuid) const = 0;
    virtual PeripheralState peripheralState(const QString &peripheralId) const = 0;
    virtual void connectPeripheral(const QString &peripheralId) = 0;
    virtual void cancelPeripheralConnection(const QString &peripheralId) = 0;
    virtual void discoverServices(const QString &peripheralId, const QStringList &serviceUuids) = 0;
    virtual void discoverCharacteristics(const QString &peripheralId, const QString &serviceUuid) = 0;
    virtual void readValue(const QString &peripheralId, const QString &characteristic) = 0;
    virtual void writeValue(const QString &peripheralId, const QString &characteristic, const QByteArray &value) = 0;
    virtual void setNotifyValue(const QString &peripheralId, const QString &characteristic, bool enabled) = 0;

    // Makes a new backend with the factory in force: the one set by
    // setFactory, else the one chosen by the setting "ble" ("sim" or "qt";
    // PACELET_BLE overrides).
    static std::unique_ptr<BleBackend> create();
    static void setFactory(Factory factory);

signals:
    void stateChanged(BleBackend::ManagerState state);
    void peripheralDiscovered(const BleBackend::Advertisement &advertisement);
    void peripheralConnected(const QString &peripheralId);
    void peripheralConnectFailed(const QString &peripheralId, const QString &error);
    void peripheralDisconnected(const QString &peripheralId, const QString &error);
    void servicesDiscovered(const QString &peripheralId, const QStringList &serviceUuids, const QString &error);
    void characteristicsDiscovered(const QString &peripheralId, const QString &serviceUuid,
                                   const QStringList &characteristics, const QString &error);
    void valueUpdated(const QString &peripheralId, const QString &characteristic, const QByteArray &value);
    void valueWritten(const QString &peripheralId, const QString &characteristic, const QString &error);
    void notifyStateUpdated(const QString &peripheralId, const QString &characteristic, bool enabled,
                            const QString &error);
};

Q_DECLARE_METATYPE(BleBackend::Advertisement)
