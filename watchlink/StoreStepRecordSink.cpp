/*
 * Hands the step sync's records, and the band's device and battery reports, to the shared
 * WatchDataManager store, one call each, with no checks of its own.
 */
#include "watchlink/StoreStepRecordSink.h"

#include "store/WatchDataManager.h"
#include "watchlink/StepRecordsPacket.h"

// A packet the link accepts must not hold records the store would skip.
static_assert(StepRecordsPacket::TimeFloorMs == WatchDataManager::StepTimeFloor);

std::optional<int> StoreStepRecordSink::storeStepRecords(const QList<Watch_Data> &records)
{
    int added = 0;
    // A failed insert returns no value rather than zero, so the caller can tell a failed write
    // from a write that added nothing.
    if (!WatchDataManager::sharedInstanse().insertCoreData(records, added))
        return std::nullopt;
    return added;
}

void StoreStepRecordSink::updateDevice(const QString &mac, const QString &modelCode, const QString &version)
{
    WatchDataManager::sharedInstanse().updateDeviceWithMac(mac, modelCode, version);
}

void StoreStepRecordSink::updateBattery(const QString &mac, int battery)
{
    WatchDataManager::sharedInstanse().updateDeviceBatteryWithMac(mac, battery);
}
