/*
 * The getters each read a single key. recordSyncDone and recordVersion write several keys and may
 * change the stored current-device record, and resetServerFirmware overwrites the stored server
 * firmware values.
 */
#pragma once

#include "watchlink/LinkPreferences.h"

// The link's preferences in the app's UserDefaults, under the keys of
// PreferenceKeys.
class UserDefaultsLinkPreferences : public LinkPreferences
{
public:
    QString boundWatchMac() const override;
    qint64 serverFirmwareVersion() const override;
    QString serverFirmwareModel() const override;
    QDateTime firmwareQueryTime() const override;
    bool screenLightOn() const override;
    void recordSyncDone(int battery, const QDateTime &when, const std::optional<SingleAlarm> &alarm) override;
    QString recordVersion(const QString &version, const QString &modelCode) override;
    void resetServerFirmware() override;
};
