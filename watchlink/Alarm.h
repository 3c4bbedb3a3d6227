#pragma once

#include <QtGlobal>

// One of the wearable's alarms as it reports it. Values are kept as sent:
// the pages decide how to show an hour of 24 or a minute of 60.
struct Alarm
{
    quint8 index = 0;   // the wearable's own number, sent back unchanged when written
    quint8 enabled = 0; // switch and repeat days, see AlarmRepeatMask
    quint8 hour = 0;
    quint8 minute = 0;

    friend bool operator==(const Alarm &, const Alarm &) = default;
};
