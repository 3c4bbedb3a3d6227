/*
 * Decides which BleBackend create() builds. A factory stored by setFactory wins, and the mutex
 * guards both storing it and reading it. Otherwise the "ble" setting picks either the simulator,
 * bound to the socket named by "bandSocket", or the backend made by the Qt module. The first
 * setFactory call also registers, once, a reset with ServiceRegistry that clears the stored
 * factory.
 */
#include "platform/ble/BleBackend.h"

#include "platform/ble/QtBleModule.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/Configuration.h"
#include "platform/core/ServiceRegistry.h"

#include <QMutex>

namespace {
QMutex factoryLock;
BleBackend::Factory chosen;
} // namespace

void BleBackend::setFactory(Factory factory)
{
    // A chosen transport is process-wide; tests start each case with the default.
    static const bool registered = (ServiceRegistry::add("BleBackend factory", [] { setFactory({}); }), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&factoryLock);
    chosen = std::move(factory);
}

std::unique_ptr<BleBackend> BleBackend::create()
{
    {
        QMutexLocker locker(&factoryLock);
        if (chosen)
            return chosen();
    }
    if (Configuration::value(QStringLiteral("ble"), QStringLiteral("qt")) == QLatin1String("sim"))
        return std::make_unique<SimBleBackend>(Configuration::value(QStringLiteral("bandSocket"), QStringLiteral("pacelet-band")));
    return QtBleModule::shared().makeBackend();
}
