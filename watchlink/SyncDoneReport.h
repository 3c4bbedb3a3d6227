#pragma once

#include "watchlink/WatchResult.h"

#include <QByteArrayView>

// Data packet type 2, which ends a sync: [2] the battery level and, when the
// whole frame is 18 or 19 bytes long, the single alarm in [6] (1 = on),
// [7] hour and [8] minute.
struct SyncDoneReport
{
    static constexpr qsizetype MinimumSize = 3;

    quint8 batteryLevel = 0;
    bool carriesAlarm = false; // false: leave the stored alarm as it is
    bool alarmOn = false;      // with carriesAlarm: off stores only the switch
    quint8 alarmHour = 0;      // meaningful when alarmOn
    quint8 alarmMinute = 0;

    // `packet` is the whole body of the frame: the alarm's presence depends
    // on the frame length, which is the body plus the 8-byte head.
    static WatchResult<SyncDoneReport> parse(QByteArrayView packet);
};
