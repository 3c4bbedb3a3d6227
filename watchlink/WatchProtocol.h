#pragma once

#include <QtGlobal>

// Ids and codes of the frame protocol spoken with the wearable over BLE.
// Every multi-byte integer on the link is big-endian.

// Command id in bytes 4..5 of every frame head.
enum WatchCommandId : quint16 {
    // Card tunnel to the secure element (characteristic FFF6).
    WatchCmdCardApdu = 1,
    WatchCmdCardClose = 2,
    WatchCmdCardReadDebug = 4,
    WatchCmdCardReady = 100,
    WatchCmdCardApduReply = 101,
    WatchCmdCardDebugData = 102,
    // The wearable maker's control command, both directions.
    WatchCmdDeviceControl = 4005,
    // AirSync requests from the wearable and the app's answers.
    WatchCmdAuthRequest = 10001,
    WatchCmdDataRequest = 10002,
    WatchCmdInitRequest = 10003,
    WatchCmdAuthResponse = 20001,
    WatchCmdDataResponse = 20002,
    WatchCmdInitResponse = 20003,
    WatchCmdDataPush = 30001,
};

// Byte [1] of a data packet (the body of 10002 and of the app's 20002 data frames).
enum WatchDataType : quint8 {
    WatchDataVersionReport = 1,
    WatchDataSyncDone = 2,
    WatchDataSyncStart = 3,
    WatchDataRomOffer = 4,
    WatchDataStepRecords = 5,
    WatchDataRomChunkRequest = 6,
    WatchDataRomChunk = 7,
    WatchDataLinkReady = 8,
    WatchDataStepRecords2 = 13,
};

// Byte [1] of a device-control body (command 4005).
enum WatchControlType : quint8 {
    WatchControlLight = 0x0E,
    WatchControlBind = 0x18,
    WatchControlCallNotify = 0x1A,
    WatchControlClosePairing = 0x1B,
    WatchControlSettings = 0x1E,
    WatchControlReadAlarms = 0x22,
};

// Byte [2] of a WatchControlSettings body.
enum WatchSetting : quint8 {
    WatchSettingAlarmSwitch = 1,
    WatchSettingAlarmEntry = 3,
    WatchSettingScreenLight = 4,
};

// Sub-code of WatchControlReadAlarms, in the request and in the answer.
inline constexpr quint8 WatchReadAlarmsSubCode = 3;

// Byte [2] of the wearable's answer to a bind request.
enum BindResult : quint8 {
    BindResultRejected = 0,
    BindResultAccepted = 1,
    BindResultTimeout = 2,
};

// The app reassembles received frames in one buffer of this size, so no
// frame from the wearable can be longer.
inline constexpr qsizetype WatchReceiveBufferSize = 1024;
// A frame the app sends carries its length in 16 bits.
inline constexpr qsizetype WatchMaxFrameLength = 0xFFFF;
