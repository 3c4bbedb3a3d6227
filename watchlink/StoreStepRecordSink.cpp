#include "watchlink/StoreStepRecordSink.h"

#include "store/WatchDataManager.h"
#include "watchlink/StepRecordsPacket.h"

// A packet the link accepts must not hold records the store would skip.
static_assert(StepRecordsPacket::TimeFloorMs == WatchDataManager::StepTimeFloor);

bool StoreStepRecordSink::storeStepRecords(const QList<Watch_Data> &records)
{
    return WatchDataManager::sharedInstanse().insertCoreData(records);
}

void StoreStepRecordSink::updateDevice(const QString &mac, const QString &modelCode, const QString &version)
{
    WatchDataManager::sharedInstanse().updateDeviceWithMac(mac, modelCode, version);
}

void StoreStepRecordSink::updateBattery(const QString &mac, int battery)
{
    WatchDataManager::sharedInstanse().updateDeviceBatteryWithMac(mac, battery);
}
