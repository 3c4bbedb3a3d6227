#include "sim/bluez/BluezTypes.h"

#include <QDBusMetaType>

namespace Bluez {

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<BluezInterfaces>();
        qDBusRegisterMetaType<BluezManagedObjects>();
        qDBusRegisterMetaType<BluezManufacturerData>();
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
