/*
 * Converts a bound device between the service's JSON map and the store's Device_Data row, and
 * checks MAC text; the row side copies each key into its column, the map side writes back only
 * what the row holds.
 */
#include "store/DeviceRecord.h"

#include <QRegularExpression>

bool DeviceRecord::isMac(const QString &text)
{
    // Anchored at both ends, so "AABBCCDDEEFF" matches while "AA:BB:CC:DD:EE:FF" or thirteen
    // digits do not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

Device_Data DeviceRecord::toDeviceData(const QVariantMap &record)
{
    Device_Data row;
    row.mac = record.value(MacKey).toString();
    row.device_group = record.value(DeviceGroupKey).toString();
    row.device_id = record.value(DeviceIdKey).toString();
    row.device_type = record.value(DeviceModelKey).toString();
    row.firm_ver = record.value(FirmVerKey).toString();
    row.battery = record.value(CurrentBatteryKey);
    return row;
}

QVariantMap DeviceRecord::fromDeviceData(const Device_Data &row)
{
    QVariantMap record;
    const auto putText = [&record](const QString &key, const QString &value) {
        // A null string is a column the row lacks; an empty one is still written.
        if (!value.isNull())
            record.insert(key, value);
    };
    putText(DeviceIdKey, row.device_id);
    putText(MacKey, row.mac);
    putText(DeviceGroupKey, row.device_group);
    putText(FirmVerKey, row.firm_ver);
    putText(DeviceModelKey, row.device_type);
    if (row.battery.isValid())
        record.insert(CurrentBatteryKey, row.battery);
    return record;
}
