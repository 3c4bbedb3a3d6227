#pragma once

#include "watchlink/Alarm.h"
#include "watchlink/WatchResult.h"

#include <QByteArrayView>
#include <QList>

// The wearable's answer to ReadAlarms (control type 0x22, sub-code 3): the
// body's [3] holds the count N, then N entries of 4 bytes from [4]: index,
// enabled, hour, minute.
struct AlarmListReply
{
    static constexpr qsizetype HeadSize = 4;
    static constexpr qsizetype EntrySize = 4;

    QList<Alarm> alarms; // in the order of the answer

    // Refuses a body that is not a ReadAlarms answer and one whose count
    // promises more entries than it holds: that answer is dropped whole.
    static WatchResult<AlarmListReply> parse(QByteArrayView body);
};
