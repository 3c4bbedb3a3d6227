#pragma once

#include "platform/ble/BleBackend.h"

#include <QHash>

class StreamSocket;

// A backend that reaches simulated peripherals (the simulated band) through
// a local socket, with the line protocol of SimBleWire. The host pushes its
// power state and the peripherals the "phone" holds, so that the synchronous
// questions of the central role are answered from a local mirror.
class SimBleBackend : public BleBackend
{
    Q_OBJECT
public:
    explicit SimBleBackend(const QString &socketName, QObject *parent = nullptr);
    ~SimBleBackend() override;

    ManagerState state() const override { return m_state; }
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
    struct Held
    {
        QString name;
        QStringList services;
    };

    void send(const QJsonObject &message);
    void onReadyRead();
    void handle(const QJsonObject &event);
    void setState(ManagerState state);
    void powerOff(const QString &why);

    StreamSocket *m_socket;
    QByteArray m_buffer;
    ManagerState m_state = ManagerState::Unknown;
    QHash<QString, PeripheralState> m_states;
    QHash<QString, Held> m_held; // links the phone holds, as the host last said
};
