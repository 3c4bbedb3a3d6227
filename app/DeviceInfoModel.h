#pragma once

#include <QString>
#include <QVariantMap>

// A device record of the service host as an object: six texts taken from the
// record's keys of the same meaning. Keys it does not know are ignored.
struct DeviceInfoModel
{
    QString deviceId;
    QString mac;
    QString deviceGroup;
    QString firmVer;
    QString currentBattery;
    QString deviceModel;

    static DeviceInfoModel initWithDic(const QVariantMap &record);
};
