/*
 * Keeps the one connect under way and a set of cancelled peripherals; answered reports a
 * cancellation once and removes it.
 */
#include "watchlink/LinkConnects.h"

#include "platform/ble/BleBackend.h"

void LinkConnects::asked(const QString &peripheralId)
{
    m_connecting = peripheralId;
    // A new ask overrides an earlier cancellation of the same peripheral, so its answer is not
    // closed.
    m_cancelled.remove(peripheralId);
}

bool LinkConnects::answered(const QString &peripheralId)
{
    if (m_connecting == peripheralId)
        m_connecting.clear();
    return m_cancelled.remove(peripheralId);
}

void LinkConnects::failed(const QString &peripheralId)
{
    if (m_connecting == peripheralId)
        m_connecting.clear();
    m_cancelled.remove(peripheralId);
}

void LinkConnects::cancel(BleBackend *manager)
{
    // Bumped even when nothing is under way, so connects queued in this round are never made.
    ++m_round;
    if (m_connecting.isEmpty())
        return;
    m_cancelled.insert(m_connecting);
    if (manager)
        manager->cancelPeripheralConnection(m_connecting);
    m_connecting.clear();
}
