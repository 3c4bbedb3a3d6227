#include "platform/core/Clock.h"

#include <QMutex>

namespace {
QMutex lock;
std::function<QDateTime()> source;
}

QDateTime Clock::now()
{
    QMutexLocker locker(&lock);
    return source ? source() : QDateTime::currentDateTime();
}

// The instant alone: no local-time conversion, which costs a look at the
// time-zone file on every call.
qint64 Clock::nowMs()
{
    QMutexLocker locker(&lock);
    return source ? source().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setNow(std::function<QDateTime()> next)
{
    QMutexLocker locker(&lock);
    source = std::move(next);
}

void Clock::setFixed(const QDateTime &instant)
{
    setNow([instant] { return instant; });
}

void Clock::reset() { setNow({}); }
