#include "watchlink/HeldLinkChoice.h"

#include "watchlink/BleCentral.h"

HeldLinkChoice::Choice HeldLinkChoice::choose(const BleBackend &manager, const Current &current)
{
    QList<BleBackend::Peripheral> held = manager.retrieveConnectedPeripherals(BleCentral::kService);
    // A held link that led to another wearable is not taken again while the
    // same band is bound: the search goes on by scanning for the bound one.
    if (m_rejectedFor != current.storedWatch)
        m_rejected.clear();
    held.removeIf([this](const BleBackend::Peripheral &p) { return m_rejected.contains(p.id); });
    if (held.isEmpty())
        return {};
    const BleBackend::Peripheral &first = held.first();
    const bool linked = manager.peripheralState(first.id) != BleBackend::PeripheralState::Disconnected;
    if (!linked)
        return {Use::Connect, first};
    // A link held to another band (one a bind made) is not the band this
    // claim is for.
    if (first.id == current.connectedDevice && !current.linkedMac.isEmpty() && !current.band.isEmpty()
        && current.linkedMac.compare(current.band, Qt::CaseInsensitive) != 0)
        return {Use::CloseOther, first};
    return {Use::TakeUp, first};
}

void HeldLinkChoice::reject(const QString &peripheralId, const QString &storedWatch)
{
    m_rejected.insert(peripheralId);
    m_rejectedFor = storedWatch;
}
