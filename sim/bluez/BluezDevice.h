#pragma once

#include "sim/bluez/BluezTypes.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include "sim/blehost/SimPeripheral.h"

// One remote device as BlueZ exports it: the Device1 object under the
// adapter and, while linked, its GATT tree (services, characteristics and
// each characteristic's configuration descriptor), named by attribute
// handle as BlueZ names them ("service000a/char000b/desc000d").
class BluezDevice
{
public:
    struct Attribute
    {
        enum Kind { Service, Characteristic, Descriptor };
        Kind kind = Service;
        QString path;
        QString parentPath;
        QString uuid;           // 16-bit, upper case ("FFF1"); "2902" for a descriptor
        QString characteristic; // the characteristic a descriptor belongs to
    };

    BluezDevice(SimPeripheral *peripheral, const QString &address, const QString &adapterPath);

    SimPeripheral *peripheral() const { return m_peripheral; }
    QString address() const { return m_address; }
    QString path() const { return m_path; }

    bool exported = false;     // the Device1 object is on the bus
    bool gattExported = false; // its GATT tree is on the bus (while linked)
    bool connected = false;
    bool servicesResolved = false;
    bool seenInDiscovery = false; // RSSI is known only for devices heard in this discovery

    QVariantMap properties() const;
    // The GATT tree of the peripheral's current layout.
    QList<Attribute> attributes() const;
    const Attribute *attribute(const QString &path) const;
    QVariantMap attributeProperties(const Attribute &attribute) const;
    QString characteristicPath(const QString &uuid) const;

private:
    QPointer<SimPeripheral> m_peripheral;
    QString m_address;
    QString m_adapterPath;
    QString m_path;
    QList<Attribute> m_attributes;
};
