#pragma once

#include "watchlink/LinkAction.h"

#include <QString>

// One row per ConnectReason: where the central reads the wearable's answers,
// whether it subscribes to them after discovery, where frames are written,
// what it does right after discovery, and the actions on a link it already
// holds and on the wearable's link-ready report.
struct ConnectReasonTable
{
    enum class AfterDiscovery {
        Nothing,
        KeepCardTunnel,   // keep FFF6 and post card_connect
        WriteCallNotify,  // write the call-notify frame to FFF3 at once
    };

    struct Row
    {
        QString reads;      // FFF2, FFF6 (the card tunnel), or empty
        bool subscribes;    // notify switched on for `reads` after discovery
        QString writes;     // where frames go; empty: frames are dropped
        AfterDiscovery afterDiscovery;
        LinkAction heldLink;
        LinkAction linkReady;
    };

    // The row of `reason`; a value outside the table acts like
    // ConnectReasonNone.
    static const Row &row(int reason);
};
