/*
 * Copies six fields from a host record by exact key. A missing key, or a value QVariant cannot
 * turn into text, yields an empty string.
 */
#include "app/DeviceInfoModel.h"

DeviceInfoModel DeviceInfoModel::initWithDic(const QVariantMap &record)
{
    DeviceInfoModel model;
    model.deviceId = record.value(QStringLiteral("DeviceId")).toString();
    model.mac = record.value(QStringLiteral("Mac")).toString();
    model.deviceGroup = record.value(QStringLiteral("DeviceGroup")).toString();
    model.firmVer = record.value(QStringLiteral("FirmVer")).toString();
    model.currentBattery = record.value(QStringLiteral("CurrentBattery")).toString();
    model.deviceModel = record.value(QStringLiteral("DeviceModel")).toString();
    return model;
}
