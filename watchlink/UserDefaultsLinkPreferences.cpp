/*
 * Reads and writes the link's preferences in the shared UserDefaults. The sync-done and version
 * reports always write their global keys. They change the stored current-device record only when
 * its MAC matches the bound watch's MAC, through changeCurrentRecordOf. recordVersion announces a
 * change only when the record matched; recordSyncDone announces one every time.
 */
#include "watchlink/UserDefaultsLinkPreferences.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/DeviceRecord.h"
#include "watchlink/CurrentDevice.h"

#include <QVariantMap>

#include <functional>

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

// Changes the current device's record when the band on the link is that
// device: a binding links the new band while the record is the previous one's.
bool changeCurrentRecordOf(const QString &linkMac, const std::function<void(QVariantMap &)> &change)
{
    // An absent record stays absent; it is never created holding only the changed fields.
    const QVariant stored = defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo);
    QVariantMap record = stored.toMap();
    if (!stored.isValid() || !CurrentDevice::sameMac(record.value(DeviceRecord::MacKey).toString(), linkMac))
        return false;
    change(record);
    defaults().setObject(record, PreferenceKeys::CurrentDeviceInfo);
    return true;
}

} // namespace

QString UserDefaultsLinkPreferences::boundWatchMac() const
{
    return defaults().stringForKey(PreferenceKeys::LastWatch);
}

qint64 UserDefaultsLinkPreferences::serverFirmwareVersion() const
{
    return defaults().integerForKey(PreferenceKeys::Serverwatchversion);
}

QString UserDefaultsLinkPreferences::serverFirmwareModel() const
{
    return defaults().stringForKey(PreferenceKeys::Serverwatchmodel);
}

QDateTime UserDefaultsLinkPreferences::firmwareQueryTime() const
{
    return defaults().objectForKey(PreferenceKeys::QueryServerTime).toDateTime();
}

bool UserDefaultsLinkPreferences::screenLightOn() const
{
    return defaults().boolForKey(PreferenceKeys::ScreenLightDefault);
}

void UserDefaultsLinkPreferences::recordSyncDone(int battery, const QDateTime &when, const std::optional<SingleAlarm> &alarm)
{
    UserDefaults &prefs = defaults();
    prefs.setObject(QString::number(battery), PreferenceKeys::Watchbattery);
    prefs.setObject(when, PreferenceKeys::Watchlastsyncdate);
    // The battery enters the current record only when that record is the linked band's, while the
    // global battery key above is written either way.
    changeCurrentRecordOf(boundWatchMac(),
                          [battery](QVariantMap &record) { record.insert(DeviceRecord::CurrentBatteryKey, battery); });
    // Runs even when changeCurrentRecordOf returned false, after the battery and sync-date keys
    // are already written.
    CurrentDevice::recordChanged();
    // A report without an alarm leaves every stored alarm key as it was.
    if (!alarm)
        return;
    // Stored as 1 or 0. An alarm turned off keeps the previous hour and minute keys.
    prefs.setInteger(alarm->on ? 1 : 0, PreferenceKeys::AlarmDefault);
    if (alarm->on) {
        // Hour and minute are stored as decimal text; for example, hour 7 is stored as "7", like
        // the battery above.
        prefs.setObject(QString::number(alarm->hour), PreferenceKeys::AlarmHour);
        prefs.setObject(QString::number(alarm->minute), PreferenceKeys::AlarmMinite);
    }
}

QString UserDefaultsLinkPreferences::recordVersion(const QString &version, const QString &modelCode)
{
    UserDefaults &prefs = defaults();
    prefs.setObject(version, PreferenceKeys::Watchversion);
    const QString linkMac = boundWatchMac();
    // Only the current band's record and version follow the report; another
    // band's report (a binding's link) waits for that band to become current.
    if (changeCurrentRecordOf(linkMac, [&](QVariantMap &record) {
            record.insert(DeviceRecord::DeviceModelKey, modelCode);
            record.insert(DeviceRecord::FirmVerKey, version);
        })) {
        prefs.setObject(version, PreferenceKeys::DeviceVer);
        CurrentDevice::recordChanged();
    }
    // Returns the bound watch's MAC even when no record was changed.
    return linkMac;
}

void UserDefaultsLinkPreferences::resetServerFirmware()
{
    UserDefaults &prefs = defaults();
    // Sets both the server version and model to the text "0", replacing what the last firmware
    // query stored.
    prefs.setObject(QStringLiteral("0"), PreferenceKeys::Serverwatchversion);
    prefs.setObject(QStringLiteral("0"), PreferenceKeys::Serverwatchmodel);
}
