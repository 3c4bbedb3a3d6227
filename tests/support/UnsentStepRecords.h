#pragma once

#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"

#include <gtest/gtest.h>

// What a sync stores while the host is away: `count` records of the band
// `mac`, ten minutes apart, without a server id.
inline void addUnsentSteps(const QString &mac, int count)
{
    QList<Watch_Data> records;
    for (int i = 0; i < count; ++i) {
        Watch_Data record;
        record.start_time = 1700000000000 + i * 600000;
        record.end_time = record.start_time + 60000;
        record.steps = 30 + i;
        record.step_type = 1;
        record.device_mac = mac;
        records.append(record);
    }
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData(records));
}
