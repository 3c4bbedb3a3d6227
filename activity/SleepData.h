#pragma once

#include "activity/SleepDetailData.h"
#include "activity/SleepTimeData.h"

#include <QList>
#include <QString>

// One night's sleep as the sleep parse finds it. A window without a night
// leaves the times and minutes at 0. Minutes are whole numbers.
struct SleepData
{
    QString dataType;
    qint64 startTime = 0; // start of the record that began the night, ms
    qint64 endTime = 0;   // end of the night, ms
    bool isNow = false;
    double sleepMinutes = 0; // from startTime to endTime, rounded up
    double deepMinutes = 0;
    double walkMinutes = 0;  // brief activity within the night
    double targetMinutes = 0;
    qint32 timeSpan = 0;
    QList<SleepDetailData> sleepDetailDataArray; // the night's segments in the order met
    QList<SleepTimeData> sleepTimeDataArray;

    bool hasNight() const { return startTime != 0; }

    bool operator==(const SleepData &) const = default;
};
