/*
 * Holds one simulated peripheral's state and turns requests made on it into signals. notify and
 * dropLink only signal while a link is up. The carrying host applies link and subscription changes
 * through the private setters, which then run the overridable hooks. Subscriptions last only as
 * long as the link.
 */
#include "sim/blehost/SimPeripheral.h"

SimPeripheral::SimPeripheral(const QString &id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}

void SimPeripheral::setAdvertising(bool advertising)
{
    m_advertising = advertising;
    // Emits on every call, even when the value is unchanged.
    emit advertisingChanged();
}

void SimPeripheral::setHeldBySystem(bool held)
{
    m_heldBySystem = held;
    emit systemHoldChanged();
}

void SimPeripheral::notify(const QString &characteristic, const QByteArray &value)
{
    // Dropped silently when there is no link or the central has not subscribed to that
    // characteristic.
    if (m_connected && m_subscribed.contains(characteristic))
        emit notificationRequested(characteristic, value);
}

void SimPeripheral::dropLink()
{
    if (m_connected)
        emit dropRequested();
}

QString SimPeripheral::onWrite(const QString &characteristic, const QByteArray &value)
{
    Q_UNUSED(characteristic)
    Q_UNUSED(value)
    return QString();
}

QByteArray SimPeripheral::onRead(const QString &characteristic)
{
    Q_UNUSED(characteristic)
    return QByteArray();
}

void SimPeripheral::onSubscriptionChanged(const QString &characteristic, bool subscribed)
{
    Q_UNUSED(characteristic)
    Q_UNUSED(subscribed)
}

void SimPeripheral::setConnected(bool connected)
{
    // A repeated state is ignored, so linksMade and the hooks count only real transitions.
    if (m_connected == connected)
        return;
    m_connected = connected;
    // Subscriptions are cleared without running onSubscriptionChanged; onDisconnected is the only
    // hook a subclass gets here.
    if (!connected)
        m_subscribed.clear();
    if (connected) {
        ++m_linksMade;
        onConnected();
    } else {
        onDisconnected();
    }
}

void SimPeripheral::setSubscribed(const QString &characteristic, bool subscribed)
{
    if (subscribed)
        m_subscribed.insert(characteristic);
    else
        m_subscribed.remove(characteristic);
    // The hook runs on every call, even when the set already held that state.
    onSubscriptionChanged(characteristic, subscribed);
}
