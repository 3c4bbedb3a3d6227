/*
 * Lazily creates the single instance under a file-level mutex and registers its reset with
 * ServiceRegistry once. The profile texts are plain getter and setter pairs that each take the
 * instance's m_lock, so a reader on another thread never sees a QString while it is being
 * assigned. The page count is atomic instead and takes no lock.
 */
#include "app/WBMyInfoSingleton.h"

#include "platform/core/ServiceRegistry.h"

#include <memory>

namespace {
QMutex instanceLock;
std::unique_ptr<WBMyInfoSingleton> instance;
}

WBMyInfoSingleton &WBMyInfoSingleton::sharedSingleTon()
{
    static const bool registered = (ServiceRegistry::add("WBMyInfoSingleton", &WBMyInfoSingleton::resetForTesting), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&instanceLock);
    // After resetForTesting, the next call builds a fresh instance with empty texts and zero
    // pages.
    if (!instance)
        instance.reset(new WBMyInfoSingleton);
    return *instance;
}

void WBMyInfoSingleton::resetForTesting()
{
    QMutexLocker locker(&instanceLock);
    instance.reset();
}

// Expands to a getter that returns a copy made under m_lock and a setter that assigns under it.
// m_lock is mutable, so the const getter can lock it.
#define TEXT_PROPERTY(getter, setter, member)                                                                          \
    QString WBMyInfoSingleton::getter() const                                                                         \
    {                                                                                                                  \
        QMutexLocker locker(&m_lock);                                                                                  \
        return member;                                                                                                 \
    }                                                                                                                  \
    void WBMyInfoSingleton::setter(const QString &value)                                                              \
    {                                                                                                                  \
        QMutexLocker locker(&m_lock);                                                                                  \
        member = value;                                                                                                \
    }

// Each line defines one pair. A new text field also needs its member and both declarations in the
// header.
TEXT_PROPERTY(name, setName, m_name)
TEXT_PROPERTY(gender, setGender, m_gender)
TEXT_PROPERTY(address, setAddress, m_address)
TEXT_PROPERTY(height, setHeight, m_height)
TEXT_PROPERTY(weight, setWeight, m_weight)

#undef TEXT_PROPERTY
