#include "platform/core/BackgroundQueue.h"

#include <QThreadPool>

QThreadPool &BackgroundQueue::pool()
{
    // Never destroyed: its idle threads end with the process, and nothing
    // runs on them after the application's end has waited for them.
    static QThreadPool *const shared = new QThreadPool;
    return *shared;
}

void BackgroundQueue::start(std::function<void()> work)
{
    pool().start(std::move(work));
}

void BackgroundQueue::waitForDone()
{
    pool().waitForDone();
}
