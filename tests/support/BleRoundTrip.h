#pragma once

#include "platform/ble/BleBackend.h"
#include "tests/support/TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>

// A round trip through a manager's link to the simulated BLE host: a write to
// a peripheral that does not exist, which the host refuses. The link keeps
// order both ways, so once the refusal is back every operation the manager
// sent before has reached the host and every event the host sent before has
// been handled. Tests use it to show that nothing happened, instead of
// waiting a while.
inline bool bleRoundTrip(BleBackend *manager)
{
    static int count = 0;
    if (!manager)
        return false;
    const QString marker = QStringLiteral("round-trip-%1").arg(++count);
    QPointer<BleBackend> alive(manager);
    QSignalSpy refused(manager, &BleBackend::valueWritten);
    manager->writeValue(marker, QStringLiteral("FFFF"), QByteArray(1, '\0'));
    return TestEnvironment::waitUntil([&] {
        for (const QList<QVariant> &arguments : refused) {
            if (arguments.at(0).toString() == marker)
                return true;
        }
        return !alive;
    }) && alive;
}
