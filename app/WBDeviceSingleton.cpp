#include "app/WBDeviceSingleton.h"

#include <memory>

namespace {
QMutex instanceLock;
std::unique_ptr<WBDeviceSingleton> instance;
}

WBDeviceSingleton &WBDeviceSingleton::sharedSingleTon()
{
    QMutexLocker locker(&instanceLock);
    if (!instance)
        instance.reset(new WBDeviceSingleton);
    return *instance;
}

void WBDeviceSingleton::resetForTesting()
{
    QMutexLocker locker(&instanceLock);
    instance.reset();
}

std::optional<DeviceInfoModel> WBDeviceSingleton::deviceModel() const
{
    QMutexLocker locker(&m_lock);
    return m_model;
}

void WBDeviceSingleton::setDeviceModel(const std::optional<DeviceInfoModel> &model)
{
    QMutexLocker locker(&m_lock);
    m_model = model;
}
