#include "sim/bluez/BluezTypes.h"

#include <QDBusMetaType>

namespace Bluez {

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<BluezInterfaces>();
        qDBusRegisterMetaType<BluezManagedObjects>();
        qDBusRegisterMetaType<BluezManufacturerData>();
        // Qt D-Bus works out a container's signature on first use and keeps
        // it; two threads doing that at once (the app's Qt Bluetooth and a
        // peer on its own thread use these same types) can free the text the
        // other is reading. Working them out here, once, leaves nothing to race.
        for (const QMetaType type : {QMetaType::fromType<BluezInterfaces>(), QMetaType::fromType<BluezManagedObjects>(),
                                     QMetaType::fromType<BluezManufacturerData>()})
            QDBusMetaType::typeToSignature(type);
        return true;
    }();
    Q_UNUSED(registered)
}

QString fullUuid(const QString &shortUuid)
{
    return QStringLiteral("0000%1-0000-1000-8000-00805f9b34fb").arg(shortUuid.toLower());
}

} // namespace Bluez

namespace Bluez {

QString addressFromMac(const QString &mac)
{
    QStringList pairs;
    for (int at = 0; at + 1 < mac.size(); at += 2)
        pairs.append(mac.mid(at, 2).toUpper());
    return pairs.join(QLatin1Char(':'));
}

} // namespace Bluez
