#pragma once

#include "store/Device_Data.h"

#include <QString>
#include <QVariantMap>

// A device bound to the user as the service host describes it: a JSON object
// kept unchanged in the preferences (currentDeviceInfo) and as a Device_Data
// row of the local store. Values pass through as the service sent them.
class DeviceRecord
{
public:
    static inline const QString DeviceIdKey = QStringLiteral("DeviceId");
    static inline const QString MacKey = QStringLiteral("Mac");
    static inline const QString DeviceGroupKey = QStringLiteral("DeviceGroup");
    static inline const QString FirmVerKey = QStringLiteral("FirmVer");
    static inline const QString CurrentBatteryKey = QStringLiteral("CurrentBattery");
    static inline const QString DeviceModelKey = QStringLiteral("DeviceModel");

    // A MAC as the app writes it: twelve hex digits, no separators.
    static bool isMac(const QString &text);

    static Device_Data toDeviceData(const QVariantMap &record);
    // The record rebuilt from a stored row; values the row lacks are left out.
    static QVariantMap fromDeviceData(const Device_Data &row);
};
