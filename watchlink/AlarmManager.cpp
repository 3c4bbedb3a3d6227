/*
 * Creates the shared instance lazily under a mutex and registers resetForTesting with
 * ServiceRegistry on the first call. It stores the alarm list from each parsed answer, either
 * whole or one alarm at a time.
 */
#include "watchlink/AlarmManager.h"

#include "platform/core/ServiceRegistry.h"

#include <QMutex>

#include <memory>

namespace {
QMutex instanceLock;
std::unique_ptr<AlarmManager> instance;
}

AlarmManager &AlarmManager::sharedInstance()
{
    // The static's initialiser runs the registration once, even across threads, before the lock is
    // taken.
    static const bool registered = (ServiceRegistry::add("AlarmManager", &AlarmManager::resetForTesting), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&instanceLock);
    if (!instance)
        instance.reset(new AlarmManager);
    return *instance;
}

void AlarmManager::resetForTesting()
{
    QMutexLocker locker(&instanceLock);
    // Destroys the instance; a reference taken from sharedInstance before the reset must not be
    // used after it.
    instance.reset();
}

WatchError AlarmManager::initWithResponse(QByteArrayView body)
{
    WatchResult<AlarmListReply> reply = AlarmListReply::parse(body);
    if (!reply)
        return reply.error();
    refill(reply.value());
    return WatchError::None;
}

void AlarmManager::refill(const AlarmListReply &reply)
{
    setAlarmArr(reply.alarms);
}

void AlarmManager::setAlarmArr(const QList<Alarm> &alarms)
{
    m_alarms.clear();
    m_alarms.append(alarms);
    m_hasList = true;
}

std::optional<Alarm> AlarmManager::getAlarmAtIndex(int position) const
{
    if (position < 0 || position >= m_alarms.size())
        return std::nullopt;
    return m_alarms.at(position);
}

void AlarmManager::updateForAlarm(const Alarm &alarm)
{
    // Matches on the wearable's index field, not on the list position.
    for (Alarm &held : m_alarms) {
        if (held.index == alarm.index) {
            held = alarm;
            return;
        }
    }
}
