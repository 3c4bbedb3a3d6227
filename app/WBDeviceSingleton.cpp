/*
 * Lazily creates one instance under a file-level mutex and registers its reset with
 * ServiceRegistry once. The stored model is read and written under the instance's own lock.
 */
#include "app/WBDeviceSingleton.h"

#include "platform/core/ServiceRegistry.h"

#include <memory>

namespace {
QMutex instanceLock;
std::unique_ptr<WBDeviceSingleton> instance;
}

WBDeviceSingleton &WBDeviceSingleton::sharedSingleTon()
{
    static const bool registered = (ServiceRegistry::add("WBDeviceSingleton", &WBDeviceSingleton::resetForTesting), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&instanceLock);
    // After resetForTesting, the next call builds a fresh instance with no model.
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
