#pragma once

#include "app/DeviceInfoModel.h"

#include <QMutex>

#include <optional>

// Holds a device description in memory; nothing in the app fills it yet.
class WBDeviceSingleton
{
public:
    static WBDeviceSingleton &sharedSingleTon();
    static void resetForTesting();

    std::optional<DeviceInfoModel> deviceModel() const;
    void setDeviceModel(const std::optional<DeviceInfoModel> &model);

private:
    WBDeviceSingleton() = default;

    mutable QMutex m_lock;
    std::optional<DeviceInfoModel> m_model;
};
