#pragma once

// Why a page asks the central for the wearable. The reason picks the
// characteristic frames go to, whether the central subscribes to the
// wearable's frames, what it does with a link it already holds, and what the
// communicator sends when the wearable reports its link ready. It stays set
// until a page sets another.
enum ConnectReason : int {
    ConnectReasonNone = 0,
    ConnectReasonSync = 1,
    ConnectReasonTransitCard = 2,
    ConnectReasonCallNotify = 3,
    ConnectReasonBind = 4,
    ConnectReasonAlarmOn = 5,
    ConnectReasonAlarmOff = 6,
    ConnectReasonReadAlarms = 7,
    ConnectReasonScreenLight = 8,
    ConnectReasonClosePairing = 9,
};
