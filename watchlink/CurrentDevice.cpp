/*
 * Keeps which bound device is current in the preferences and the store's Device_Data rows, and
 * posts CurrentDeviceRecordChanged after each change to the current record. makeCurrent and
 * changeTo write the MAC and the record and zero SyncTime. applyUnbind deletes the device's rows
 * and clears the current-device keys only when the unbound band was current or no row is left.
 */
#include "watchlink/CurrentDevice.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "store/DeviceRecord.h"
#include "store/WatchDataManager.h"

void CurrentDevice::makeCurrent(const QVariantMap &record, const QString &model)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(record.value(DeviceRecord::MacKey), PreferenceKeys::LastWatch);
    defaults.setObject(record, PreferenceKeys::CurrentDeviceInfo);
    defaults.setObject(model, PreferenceKeys::DeviceModel);
    WatchDataManager::sharedInstanse().insertDeviceInfo(record);
    defaults.setInteger(0, PreferenceKeys::SyncTime);
    recordChanged();
}

void CurrentDevice::storeRecord(const QVariantMap &record)
{
    WatchDataManager::sharedInstanse().insertDeviceInfo(record);
}

void CurrentDevice::changeTo(const Device_Data &row)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(row.mac, PreferenceKeys::LastWatch);
    defaults.setObject(DeviceRecord::fromDeviceData(row), PreferenceKeys::CurrentDeviceInfo);
    defaults.setInteger(0, PreferenceKeys::SyncTime);
    defaults.setInteger(0, PreferenceKeys::AlarmDefault);
    recordChanged();
}

void CurrentDevice::recordChanged()
{
    NotificationCenter::defaultCenter().post(NotificationNames::CurrentDeviceRecordChanged);
}

CurrentDevice::UnbindResult CurrentDevice::applyUnbind(int retCode, const QString &mac, const QString &lastWatch)
{
    // Any code but 0 or 5 leaves the store and the preferences as they are.
    if (retCode != UnbindOk && retCode != UnbindGone)
        return UnbindResult::Refused;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    WatchDataManager &store = WatchDataManager::sharedInstanse();
    if (retCode == UnbindOk)
        defaults.setInteger(0, PreferenceKeys::SyncTime);
    store.deleteDeviceDataWithDeviceMac(mac);
    store.deleteStepDataWithDeviceMac(mac);
    // sameMac ignores case (aa:bb matches AA:BB) and is false for an empty mac, so an empty MAC
    // clears the keys only when the store holds no device row.
    if (sameMac(mac, lastWatch) || store.qureDeviceData().isEmpty()) {
        for (const QString &key : {PreferenceKeys::LastWatch, PreferenceKeys::CurrentDeviceInfo, PreferenceKeys::DeviceVer,
                                   PreferenceKeys::Watchbattery})
            defaults.removeObjectForKey(key);
        defaults.synchronize();
        recordChanged();
    }
    // Code 5 returns RemovedQuietly because SyncTime was left alone above.
    return retCode == UnbindOk ? UnbindResult::Removed : UnbindResult::RemovedQuietly;
}
