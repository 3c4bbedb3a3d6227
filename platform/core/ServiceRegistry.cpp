/*
 * Keeps resets in a function-local list under a function-local mutex, so both exist on first call
 * whenever that comes; a name already in the list is skipped.
 */
#include "platform/core/ServiceRegistry.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>

namespace {

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

QList<QPair<QByteArray, ServiceRegistry::Reset>> &resets()
{
    static QList<QPair<QByteArray, ServiceRegistry::Reset>> list;
    return list;
}

} // namespace

void ServiceRegistry::add(const char *name, Reset reset)
{
    QMutexLocker locker(&lock());
    for (const auto &entry : resets()) {
        if (entry.first == name)
            return;
    }
    resets().append({QByteArray(name), std::move(reset)});
}

void ServiceRegistry::resetAll()
{
    QList<QPair<QByteArray, Reset>> list;
    {
        QMutexLocker locker(&lock());
        // Working on a copy means a reset added while resetAll runs is not run in this pass.
        list = resets();
    }
    // Outside the lock: a reset may use another service, which may add itself.
    for (const auto &entry : list)
        entry.second();
}
