#pragma once

#include <QtGlobal>

// The kind of one segment of a night.
enum SleepType : qint32 {
    SleepTypeLight = 130, // brief activity inside the night
    SleepTypeDeep = 131,  // a long, quiet rest
};
