/*
 * Hands BleBackend calls straight to SimPeripheral objects in the same process. later() wraps most
 * operations and every peripheral notification as a step. The steps collect in m_steps, and one
 * queued call of runQueuedSteps runs the whole batch on the next event-loop turn, so results
 * arrive asynchronously and in call order. m_linked holds the ids this backend has connected, and
 * writes, notify changes and drops check it. A peripheral with a connect delay first waits on a
 * timer and in m_connecting, so a cancel before the timer fires ends that connect without any
 * signal.
 */
#include "sim/blehost/DirectBleBackend.h"

#include "platform/core/Timer.h"
#include "sim/blehost/SimPeripheral.h"

#include <utility>

DirectBleBackend::DirectBleBackend(const QList<SimPeripheral *> &peripherals, QObject *parent)
    : BleBackend(parent)
{
    for (SimPeripheral *peripheral : peripherals)
        m_peripherals.append(peripheral);
    // The PoweredOn report is queued, so a central that connects to stateChanged after
    // construction still receives it.
    later([this] { emit stateChanged(ManagerState::PoweredOn); });
}

DirectBleBackend::~DirectBleBackend()
{
    // Each peripheral still linked here stops signalling this object and is marked disconnected;
    // no peripheralDisconnected is emitted, and the QPointer skips peripherals already destroyed.
    for (const QPointer<SimPeripheral> &peripheral : std::as_const(m_peripherals)) {
        if (peripheral && m_linked.contains(peripheral->id())) {
            peripheral->disconnect(this);
            peripheral->setConnected(false);
        }
    }
}

void DirectBleBackend::later(std::function<void()> step)
{
    // Queued calls run in the order they were made, and not at all once this
    // backend is gone.
    m_steps.append(std::move(step));
    // Only the step that finds the queue empty posts an invocation; the rest join the batch it
    // will run. For example, three later() calls in one turn post one queued call that runs three
    // steps.
    if (m_steps.size() == 1)
        QMetaObject::invokeMethod(this, &DirectBleBackend::runQueuedSteps, Qt::QueuedConnection);
}

void DirectBleBackend::runQueuedSteps()
{
    // Steps queued while these run wait for the next turn, as they would
    // with one event each.
    const QList<std::function<void()>> steps = std::exchange(m_steps, {});
    // A step may end up destroying this backend through a slot on a signal it emits; the QPointer
    // stops the loop then, before the remaining steps touch freed members.
    const QPointer<DirectBleBackend> alive(this);
    for (const std::function<void()> &step : steps) {
        if (!alive)
            return;
        step();
    }
}

SimPeripheral *DirectBleBackend::find(const QString &id) const
{
    for (const QPointer<SimPeripheral> &peripheral : m_peripherals) {
        if (peripheral && peripheral->id() == id)
            return peripheral;
    }
    return nullptr;
}

void DirectBleBackend::scanForPeripherals(const QStringList &serviceUuids)
{
    // The service filter is ignored: every advertising peripheral not linked here is reported,
    // each in its own step.
    Q_UNUSED(serviceUuids)
    for (const QPointer<SimPeripheral> &peripheral : std::as_const(m_peripherals)) {
        if (peripheral && peripheral->isAdvertising() && !m_linked.contains(peripheral->id())) {
            const Advertisement advert{peripheral->id(), peripheral->name(), peripheral->rssi(), peripheral->manufacturerData()};
            later([this, advert] { emit peripheralDiscovered(advert); });
        }
    }
}

void DirectBleBackend::stopScan() {}

QList<BleBackend::Peripheral> DirectBleBackend::retrieveConnectedPeripherals(const QString &serviceUuid) const
{
    QList<Peripheral> out;
    for (const QPointer<SimPeripheral> &peripheral : m_peripherals) {
        // Services match case-insensitively; a linked peripheral is reported Connected, one held
        // by the system but not linked here Disconnected, and any other is left out.
        if (!peripheral || !peripheral->services().contains(serviceUuid, Qt::CaseInsensitive))
            continue;
        if (m_linked.contains(peripheral->id()))
            out.append(Peripheral{peripheral->id(), peripheral->name(), PeripheralState::Connected});
        else if (peripheral->isHeldBySystem())
            out.append(Peripheral{peripheral->id(), peripheral->name(), PeripheralState::Disconnected});
    }
    return out;
}

BleBackend::PeripheralState DirectBleBackend::peripheralState(const QString &peripheralId) const
{
    return m_linked.contains(peripheralId) ? PeripheralState::Connected : PeripheralState::Disconnected;
}

void DirectBleBackend::connectPeripheral(const QString &peripheralId)
{
    SimPeripheral *late = find(peripheralId);
    // Only a peripheral with a positive delay that is not already linked waits; every other
    // connect goes straight to connectNow.
    if (late && late->connectDelayMs() > 0 && !m_linked.contains(peripheralId)) {
        // Answered when the delay has passed, unless cancelled meanwhile.
        m_connecting.insert(peripheralId);
        late->setConnectPending(true);
        Timer::singleShot(this, late->connectDelayMs(), [this, peripheralId] {
            // remove() returns false when cancelPeripheralConnection has already taken the id, and
            // the timer then does nothing.
            if (!m_connecting.remove(peripheralId))
                return;
            if (SimPeripheral *peripheral = find(peripheralId))
                peripheral->setConnectPending(false);
            connectNow(peripheralId);
        });
        return;
    }
    connectNow(peripheralId);
}

void DirectBleBackend::connectNow(const QString &peripheralId)
{
    later([this, peripheralId] {
        SimPeripheral *peripheral = find(peripheralId);
        // A peripheral that is gone or already connected, including by this backend, fails with
        // "not available" instead of being linked twice.
        if (!peripheral || peripheral->isConnected()) {
            emit peripheralConnectFailed(peripheralId, QStringLiteral("not available"));
            return;
        }
        m_linked.insert(peripheralId);
        // These connections exist only while linked; unlink's disconnect(this) removes them.
        // Notifications become steps too, so they stay in order with operation results.
        connect(peripheral, &SimPeripheral::notificationRequested, this,
                [this, peripheralId](const QString &characteristic, const QByteArray &value) {
                    later([this, peripheralId, characteristic, value] { emit valueUpdated(peripheralId, characteristic, value); });
                });
        connect(peripheral, &SimPeripheral::dropRequested, this,
                [this, peripheral] { later([this, peripheral] { unlink(peripheral, QStringLiteral("dropped")); }); });
        peripheral->setConnected(true);
        emit peripheralConnected(peripheralId);
    });
}

void DirectBleBackend::unlink(SimPeripheral *peripheral, const QString &error)
{
    // A false remove means the link already ended, so a second drop or cancel emits nothing.
    if (!m_linked.remove(peripheral->id()))
        return;
    peripheral->disconnect(this);
    peripheral->setConnected(false);
    emit peripheralDisconnected(peripheral->id(), error);
}

void DirectBleBackend::cancelPeripheralConnection(const QString &peripheralId)
{
    // A connect still waiting out its delay is cancelled with no signal at all; an established
    // link is ended in a later step with an empty error.
    if (m_connecting.remove(peripheralId)) {
        if (SimPeripheral *peripheral = find(peripheralId))
            peripheral->setConnectPending(false);
        return;
    }
    later([this, peripheralId] {
        if (SimPeripheral *peripheral = find(peripheralId))
            unlink(peripheral, QString());
    });
}

void DirectBleBackend::discoverServices(const QString &peripheralId, const QStringList &serviceUuids)
{
    Q_UNUSED(serviceUuids)
    later([this, peripheralId] {
        if (SimPeripheral *peripheral = find(peripheralId))
            emit servicesDiscovered(peripheralId, peripheral->services(), QString());
    });
}

void DirectBleBackend::discoverCharacteristics(const QString &peripheralId, const QString &serviceUuid)
{
    later([this, peripheralId, serviceUuid] {
        if (SimPeripheral *peripheral = find(peripheralId))
            emit characteristicsDiscovered(peripheralId, serviceUuid, peripheral->gatt().value(serviceUuid.toUpper()), QString());
    });
}

void DirectBleBackend::readValue(const QString &peripheralId, const QString &characteristic)
{
    later([this, peripheralId, characteristic] {
        if (SimPeripheral *peripheral = find(peripheralId))
            emit valueUpdated(peripheralId, characteristic, peripheral->onRead(characteristic));
    });
}

void DirectBleBackend::writeValue(const QString &peripheralId, const QString &characteristic, const QByteArray &value)
{
    later([this, peripheralId, characteristic, value] {
        SimPeripheral *peripheral = find(peripheralId);
        // Writes to an unknown or unlinked peripheral are reported as "not connected"; otherwise
        // the peripheral's onWrite supplies the error text.
        const QString error = peripheral && m_linked.contains(peripheralId) ? peripheral->onWrite(characteristic, value)
                                                                            : QStringLiteral("not connected");
        emit valueWritten(peripheralId, characteristic, error);
    });
}

void DirectBleBackend::setNotifyValue(const QString &peripheralId, const QString &characteristic, bool enabled)
{
    later([this, peripheralId, characteristic, enabled] {
        SimPeripheral *peripheral = find(peripheralId);
        // Without a link the request is dropped, and no notifyStateUpdated is emitted.
        if (!peripheral || !m_linked.contains(peripheralId))
            return;
        peripheral->setSubscribed(characteristic, enabled);
        emit notifyStateUpdated(peripheralId, characteristic, enabled, QString());
    });
}
