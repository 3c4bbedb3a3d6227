#pragma once

// What the link does for a connect reason on a held link or when the
// wearable reports its link ready (BleCommunicator::perform).
enum class LinkAction {
    Nothing,
    SyncStart,          // WatchDataSyncStart with the phone's time
    CardConnect,        // post card_connect
    CallNotify,         // the call-notify frame through the frame path
    BindRequest,        // the bind request, then the status text in the HUD
    SingleAlarmOn,
    SingleAlarmOff,
    ReadAlarms,
    ScreenLightStored,  // the stored screen-light setting, then OpenScreenOK or CloseScreenOK
    ScreenLightNegated, // its negation: the page stores its new value only after starting
    ClosePairing,
};
