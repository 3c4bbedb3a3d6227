#pragma once

#include "sim/bluez/BluezDevice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include <memory>
#include <vector>

class SimPeripheral;

// A BlueZ-shaped peer: it takes the name org.bluez on a D-Bus bus and
// exports one adapter (/org/bluez/hci0) and simulated peripherals as
// devices, answering what Qt Bluetooth's BlueZ backend calls: the object
// manager, Adapter1 discovery and power, Device1 connect and disconnect,
// GATT reads, writes and notifications (Value changes as PropertiesChanged).
// Signals raised while a call is handled go out after its reply, as BlueZ
// answers a call before it reports what the call set off.
class BluezPeer : public QDBusVirtualObject
{
    Q_OBJECT
public:
    static inline const QString kAdapterPath = QStringLiteral("/org/bluez/hci0");
    static inline const QString kAdapterAddress = QStringLiteral("00:1B:DC:0F:A1:01");

    explicit BluezPeer(QObject *parent = nullptr);
    ~BluezPeer() override;

    // Connects to the bus at `busAddress` and owns org.bluez there.
    bool attach(const QString &busAddress, QString *error = nullptr);
    // `address` is the device's Bluetooth address ("F4:A1:B2:C3:D4:E5").
    void addPeripheral(SimPeripheral *peripheral, const QString &address);

    bool isPoweredOn() const { return m_powered; }
    // Switching the adapter off ends every link first, as the radio going
    // away does.
    void setPoweredOn(bool on);
    // The next `count` writes with response fail with org.bluez.Error.Failed.
    void failNextWrites(int count) { m_failWrites = count; }

    // Prints every call that may change something to standard error.
    void setVerbose(bool verbose) { m_verbose = verbose; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusMessage dispatch(const QDBusMessage &message);
    QDBusMessage onProperties(const QDBusMessage &message);
    QDBusMessage onAdapter(const QDBusMessage &message);
    QDBusMessage onDevice(BluezDevice &device, const QDBusMessage &message);
    QDBusMessage onCharacteristic(BluezDevice &device, const BluezDevice::Attribute &attribute, const QDBusMessage &message);
    QDBusMessage onDescriptor(BluezDevice &device, const BluezDevice::Attribute &attribute, const QDBusMessage &message);
    QDBusMessage write(BluezDevice &device, const BluezDevice::Attribute &attribute, const QDBusMessage &message);

    QVariantMap adapterProperties() const;
    BluezManagedObjects managedObjects() const;
    BluezInterfaces interfacesAt(const QString &path) const;
    BluezDevice *deviceAt(const QString &path) const;
    BluezDevice *deviceOf(const SimPeripheral *peripheral) const;

    void startDiscovery();
    void stopDiscovery();
    void advertise();
    void link(BluezDevice &device);
    void unlink(BluezDevice &device);
    void exportDevice(BluezDevice &device);
    void unexportDevice(BluezDevice &device);
    void setGattExported(BluezDevice &device, bool exported);

    void emitSignal(const QDBusMessage &signal);
    void propertiesChanged(const QString &path, const QString &interface, const QVariantMap &changed);
    void note(const QString &line);

    QDBusConnection m_bus;
    QString m_connectionName;
    std::vector<std::unique_ptr<BluezDevice>> m_devices;
    bool m_powered = true;
    bool m_discovering = false;
    QStringList m_discoveryUuids; // from SetDiscoveryFilter; empty: every device
    int m_failWrites = 0;
    int m_callDepth = 0;
    QList<QDBusMessage> m_deferred; // signals raised inside a call
    bool m_verbose = false;
};
