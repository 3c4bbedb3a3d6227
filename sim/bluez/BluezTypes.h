#pragma once

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QString>
#include <QVariantMap>

// The container types of BlueZ's D-Bus API: an object's interfaces with their
// properties (a{sa{sv}}), every managed object (a{oa{sa{sv}}}) and the
// manufacturer data of an advertisement (a{qv}).
using BluezInterfaces = QMap<QString, QVariantMap>;
using BluezManagedObjects = QMap<QDBusObjectPath, BluezInterfaces>;
using BluezManufacturerData = QMap<quint16, QDBusVariant>;

namespace Bluez {

inline const QString kService = QStringLiteral("org.bluez");
inline const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
inline const QString kDevice = QStringLiteral("org.bluez.Device1");
inline const QString kGattService = QStringLiteral("org.bluez.GattService1");
inline const QString kGattCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");
inline const QString kGattDescriptor = QStringLiteral("org.bluez.GattDescriptor1");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// Registers the container types with Qt D-Bus (once per process).
void registerTypes();

// "FFF1" -> "0000fff1-0000-1000-8000-00805f9b34fb", as BlueZ spells UUIDs.
QString fullUuid(const QString &shortUuid);

} // namespace Bluez

namespace Bluez {

// "F4A1B2C3D4E5" -> "F4:A1:B2:C3:D4:E5": a band's MAC as its device address.
QString addressFromMac(const QString &mac);

} // namespace Bluez
