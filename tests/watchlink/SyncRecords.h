#pragma once

#include "platform/core/Clock.h"
#include "sim/band/SimBand.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"

#include <QDateTime>
#include <QList>

#include <limits>

// Sixty minutes of records ending at 10:00 on a fixed day, and the clock set
// just after them.
inline QList<BandRecord> hourOfRecords()
{
    const QDateTime end(QDate(2026, 12, 10), QTime(10, 0));
    QList<BandRecord> records;
    for (int m = 59; m >= 0; --m)
        records.append(BandRecord{end.toSecsSinceEpoch() - m * 60, 80 + m, m < 30 ? 1 : 11});
    Clock::setFixed(end.addSecs(30));
    return records;
}

// Every record the store holds for the simulated band.
inline QList<Watch_Data> storedRecords()
{
    return WatchDataManager::sharedInstanse().selectDataWithStartTime(0, std::numeric_limits<qint64>::max(),
                                                                      QStringLiteral("F4A1B2C3D4E5"));
}
