#pragma once

#include "platform/ble/BleBackend.h"

#include <QList>
#include <QPointer>
#include <QSet>

class SimPeripheral;

// A backend that carries simulated peripherals in this process, without the
// local socket and its JSON lines: each operation and each notification of a
// peripheral reaches the central on the next turn of the event loop, in
// order. For benchmarks, where the test transport must not be counted.
class DirectBleBackend : public BleBackend
{
    Q_OBJECT
public:
    explicit DirectBleBackend(const QList<SimPeripheral *> &peripherals, QObject *parent = nullptr);
    ~DirectBleBackend() override;

    ManagerState state() const override { return ManagerState::PoweredOn; }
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

private:
    SimPeripheral *find(const QString &id) const;
    void later(std::function<void()> step);
    void runQueuedSteps();
    void unlink(SimPeripheral *peripheral, const QString &error);
    void connectNow(const QString &peripheralId);

    QList<QPointer<SimPeripheral>> m_peripherals;
    QSet<QString> m_linked;
    QSet<QString> m_connecting; // connects a late-answering peripheral has not answered yet
    // Steps waiting for the next turn; one posted event runs all of them, so
    // a burst of notifications costs one event, not one each.
    QList<std::function<void()>> m_steps;
};
