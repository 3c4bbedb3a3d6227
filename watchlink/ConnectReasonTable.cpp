#include "watchlink/ConnectReasonTable.h"

#include "watchlink/ConnectReason.h"

#include <array>

namespace {

using Row = ConnectReasonTable::Row;
using After = ConnectReasonTable::AfterDiscovery;

const QString kFrames = QStringLiteral("FFF2");
const QString kSend = QStringLiteral("FFF1");
const QString kCard = QStringLiteral("FFF6");
const QString kNone;

// Indexed by the reason's value. A frame reason writes to FFF1 and reads FFF2;
// the card tunnel reads and writes FFF6, and its notify is switched on by the
// card's APDU handler; the call notify goes to FFF3 once, after discovery.
const std::array<Row, ConnectReasonClosePairing + 1> kRows = {{
    /* None */ {kNone, false, kNone, After::Nothing, LinkAction::Nothing, LinkAction::SyncStart},
    /* Sync */ {kFrames, true, kSend, After::Nothing, LinkAction::SyncStart, LinkAction::SyncStart},
    /* TransitCard */ {kCard, false, kCard, After::KeepCardTunnel, LinkAction::CardConnect, LinkAction::SyncStart},
    /* CallNotify */ {kNone, false, kNone, After::WriteCallNotify, LinkAction::CallNotify, LinkAction::CallNotify},
    /* Bind */ {kFrames, true, kSend, After::Nothing, LinkAction::Nothing, LinkAction::BindRequest},
    /* AlarmOn */ {kFrames, true, kSend, After::Nothing, LinkAction::Nothing, LinkAction::SingleAlarmOn},
    /* AlarmOff */ {kFrames, true, kSend, After::Nothing, LinkAction::Nothing, LinkAction::SingleAlarmOff},
    /* ReadAlarms */ {kFrames, true, kSend, After::Nothing, LinkAction::ReadAlarms, LinkAction::ReadAlarms},
    /* ScreenLight */ {kFrames, true, kSend, After::Nothing, LinkAction::ScreenLightNegated, LinkAction::ScreenLightStored},
    /* ClosePairing */ {kFrames, true, kSend, After::Nothing, LinkAction::ClosePairing, LinkAction::ClosePairing},
}};

} // namespace

const ConnectReasonTable::Row &ConnectReasonTable::row(int reason)
{
    if (reason < 0 || reason >= int(kRows.size()))
        return kRows[ConnectReasonNone];
    return kRows[size_t(reason)];
}
