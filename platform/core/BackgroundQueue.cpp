#include "platform/core/BackgroundQueue.h"

#include <QCoreApplication>
#include <QThreadPool>

QThreadPool *BackgroundQueue::make(int maxThreads)
{
    // Never destroyed: waitForDone() ends their threads, and a pool object
    // left at exit holds none.
    auto *made = new QThreadPool;
    if (maxThreads > 0)
        made->setMaxThreadCount(maxThreads);
    // Once, with the first pool: Qt's application object waits for both
    // when it goes.
    static const bool waitsAtTheEnd = (qAddPostRoutine(&BackgroundQueue::waitForDone), true);
    Q_UNUSED(waitsAtTheEnd)
    return made;
}

QThreadPool &BackgroundQueue::pool()
{
    static QThreadPool *const shared = make(0);
    return *shared;
}

QThreadPool &BackgroundQueue::orderedPool()
{
    static QThreadPool *const shared = make(1);
    return *shared;
}

void BackgroundQueue::start(std::function<void()> work)
{
    pool().start(std::move(work));
}

void BackgroundQueue::startInOrder(std::function<void()> work)
{
    orderedPool().start(std::move(work));
}

void BackgroundQueue::waitForDone()
{
    pool().waitForDone();
    orderedPool().waitForDone();
}

bool BackgroundQueue::isIdle()
{
    return pool().activeThreadCount() == 0 && orderedPool().activeThreadCount() == 0;
}
