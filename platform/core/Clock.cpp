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

qint64 Clock::nowMs() { return now().toMSecsSinceEpoch(); }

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
