#pragma once

#include "platform/ble/BleBackend.h"

#include <QList>
#include <QSet>
#include <QString>

// Which link the system already holds to a wearable the central takes up
// before it scans: the first one held, unless it led to another wearable
// than the bound band (its MAC read told) while that band stays bound.
class HeldLinkChoice
{
public:
    enum class Use {
        Scan,         // none held: scan for the band
        CloseOther,   // the link is up to another band than the one asked for: close it first
        TakeUp,       // the link is up: the claim's action runs on it
        Connect,      // held by the system, not linked here: connect to it
    };
    struct Choice
    {
        Use use = Use::Scan;
        BleBackend::Peripheral peripheral;
    };
    // What the central's link is now: the peripheral it talks to, the band
    // that link is up to, and the band the claim asks for.
    struct Current
    {
        QString connectedDevice;
        QString linkedMac;
        QString band;
        QString storedWatch; // last_watch
    };

    Choice choose(const BleBackend &manager, const Current &current);
    // The MAC read on `peripheralId` was not `storedWatch`: that link is not
    // taken again while the same band is bound.
    void reject(const QString &peripheralId, const QString &storedWatch);
    void accept(const QString &peripheralId) { m_rejected.remove(peripheralId); }

private:
    QSet<QString> m_rejected; // held links whose MAC was not the bound band's
    QString m_rejectedFor;    // last_watch when they were left
};
