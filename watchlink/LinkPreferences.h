#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The preferences the watch link reads and writes, in one narrow seam: the
// app keeps them in UserDefaults (UserDefaultsLinkPreferences); a fuzzer or a
// test may keep them in memory.
class LinkPreferences
{
public:
    struct SingleAlarm
    {
        bool on = false;
        int hour = 0;
        int minute = 0;
    };

    virtual ~LinkPreferences() = default;

    // The bound wearable's MAC (last_watch), as stored.
    virtual QString boundWatchMac() const = 0;
    // The firmware the service offers: version (0 when absent) and model.
    virtual qint64 serverFirmwareVersion() const = 0;
    virtual QString serverFirmwareModel() const = 0;
    // When the service was last asked for firmware; invalid when never.
    virtual QDateTime firmwareQueryTime() const = 0;
    virtual bool screenLightOn() const = 0;

    // A sync's end: the battery level, its time, and the single alarm when
    // the report carries it (an alarm that is off keeps its hour and minute).
    // The battery goes into the current device's record when the band on
    // the link is that device.
    virtual void recordSyncDone(int battery, const QDateTime &when, const std::optional<SingleAlarm> &alarm) = 0;
    // A version report of the band on the link: firmware version text and
    // model code, kept in the current device's record only when that band is
    // the current device. Returns the MAC of the band on the link, empty
    // when none is stored.
    virtual QString recordVersion(const QString &version, const QString &modelCode) = 0;
    // No usable image: serverwatchversion and serverwatchmodel read "0".
    virtual void resetServerFirmware() = 0;
};
