#pragma once

#include "watchlink/AlarmListReply.h"
#include "watchlink/WatchProtocol.h"

#include <QByteArrayView>

// The wearable's answers under command 4005 that the app reads: [1] the
// control type and [2] its sub-code or result.
struct WatchControlReply
{
    static constexpr qsizetype MinimumSize = 3;

    enum Kind {
        Bind,               // a bind answer; bindResult holds [2]
        SingleAlarmWritten, // 0x1E 1
        AlarmEntryWritten,  // 0x1E 3
        AlarmList,          // 0x22 3, parsed into alarmList
    };

    Kind kind = Bind;
    // A BindResult value, or another byte the wearable sent: such an answer
    // still marks the start of the bind exchange.
    quint8 bindResult = BindResultRejected;
    AlarmListReply alarmList;

    // Any other control type or sub-code gives WatchError::UnknownControlAnswer.
    static WatchResult<WatchControlReply> parse(QByteArrayView body);
};
