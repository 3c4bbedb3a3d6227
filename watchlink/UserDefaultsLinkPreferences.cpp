#include "watchlink/UserDefaultsLinkPreferences.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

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
    if (!alarm)
        return;
    prefs.setInteger(alarm->on ? 1 : 0, PreferenceKeys::AlarmDefault);
    if (alarm->on) {
        prefs.setObject(QString::number(alarm->hour), PreferenceKeys::AlarmHour);
        prefs.setObject(QString::number(alarm->minute), PreferenceKeys::AlarmMinite);
    }
}

QString UserDefaultsLinkPreferences::recordVersion(const QString &version, const QString &modelCode)
{
    UserDefaults &prefs = defaults();
    prefs.setObject(version, PreferenceKeys::Watchversion);
    QString currentMac;
    // The current device's model is replaced; an absent entry stays absent.
    const QVariant stored = prefs.objectForKey(PreferenceKeys::CurrentDeviceInfo);
    if (stored.isValid()) {
        QVariantMap device = stored.toMap();
        device.insert(QStringLiteral("DeviceModel"), modelCode);
        prefs.setObject(device, PreferenceKeys::CurrentDeviceInfo);
        currentMac = device.value(QStringLiteral("Mac")).toString();
    }
    prefs.setObject(version, PreferenceKeys::DeviceVer);
    return currentMac;
}

void UserDefaultsLinkPreferences::resetServerFirmware()
{
    UserDefaults &prefs = defaults();
    prefs.setObject(QStringLiteral("0"), PreferenceKeys::Serverwatchversion);
    prefs.setObject(QStringLiteral("0"), PreferenceKeys::Serverwatchmodel);
}
