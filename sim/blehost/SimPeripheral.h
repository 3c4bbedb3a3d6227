#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

// One simulated BLE peripheral: what it advertises, its GATT layout and its
// behaviour on writes, reads and subscriptions. Subclasses (the simulated
// band) override the hooks; a SimBleHost carries it to the app's central.
class SimPeripheral : public QObject
{
    Q_OBJECT
public:
    explicit SimPeripheral(const QString &id, QObject *parent = nullptr);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int rssi() const { return m_rssi; }
    void setRssi(int rssi) { m_rssi = rssi; }
    QByteArray manufacturerData() const { return m_manufacturerData; }
    void setManufacturerData(const QByteArray &data) { m_manufacturerData = data; }
    bool isAdvertising() const { return m_advertising; }
    void setAdvertising(bool advertising);
    // The phone holds a link to it outside the app's central manager.
    bool isHeldBySystem() const { return m_heldBySystem; }
    void setHeldBySystem(bool held);

    // Service UUID -> characteristic UUIDs, all as upper-case 16-bit text.
    QMap<QString, QStringList> gatt() const { return m_gatt; }
    void setGatt(const QMap<QString, QStringList> &gatt) { m_gatt = gatt; }
    QStringList services() const { return m_gatt.keys(); }

    bool isConnected() const { return m_connected; }
    // How many links to it have come up since it was made.
    int linksMade() const { return m_linksMade; }
    // How long a connect takes to be answered (a real band takes one to
    // three seconds); 0 answers at once. The host that carries the
    // peripheral counts it on the app's Timer, so tests advance it, and a
    // cancel before the answer leaves the peripheral unlinked.
    int connectDelayMs() const { return m_connectDelayMs; }
    void setConnectDelayMs(int ms) { m_connectDelayMs = ms; }
    // A connect was asked for and is not yet answered (nor cancelled).
    bool connectPending() const { return m_connectPending; }
    bool isSubscribed(const QString &characteristic) const { return m_subscribed.contains(characteristic); }

    // Sends a notification on `characteristic` when the central subscribed.
    void notify(const QString &characteristic, const QByteArray &value);
    // Ends the link from the peripheral's side.
    void dropLink();

    // Hooks. A write returns an error text (empty when accepted).
    virtual QString onWrite(const QString &characteristic, const QByteArray &value);
    virtual QByteArray onRead(const QString &characteristic);
    virtual void onSubscriptionChanged(const QString &characteristic, bool subscribed);
    virtual void onConnected() {}
    virtual void onDisconnected() {}

signals:
    void notificationRequested(const QString &characteristic, const QByteArray &value);
    void dropRequested();
    void advertisingChanged();
    void systemHoldChanged();

private:
    friend class SimBleHost;
    friend class BluezPeer;
    friend class DirectBleBackend;
    void setConnected(bool connected);
    void setConnectPending(bool pending) { m_connectPending = pending; }
    void setSubscribed(const QString &characteristic, bool subscribed);

    QString m_id;
    QString m_name;
    int m_rssi = -50;
    QByteArray m_manufacturerData;
    bool m_advertising = true;
    bool m_heldBySystem = false;
    bool m_connected = false;
    int m_linksMade = 0;
    int m_connectDelayMs = 0;
    bool m_connectPending = false;
    QMap<QString, QStringList> m_gatt;
    QSet<QString> m_subscribed;
};
