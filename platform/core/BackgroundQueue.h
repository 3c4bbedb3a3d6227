#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QThreadPool;

// The app's own background work: store checks, log reads, firmware images
// and their transfer's progress. It runs on pools apart from Qt's global
// one, because Qt's raster painting splits large blends over the global pool
// and waits for the pieces: when the app's own tasks held every thread of it
// (the only one, on a single core), the next frame waited until one ended.
class BackgroundQueue
{
public:
    static void start(std::function<void()> work);
    // On one thread of its own, each piece after the one started before it.
    static void startInOrder(std::function<void()> work);
    // Runs `work` in order as above and hands its result to `done` on the
    // main thread, unless `context` is gone by then.
    template <typename Result>
    static void startInOrder(QObject *context, std::function<Result()> work, std::function<void(const Result &)> done)
    {
        startInOrder([guard = QPointer<QObject>(context), work = std::move(work), done = std::move(done)] {
            Result result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, result = std::move(result), done] {
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
        });
    }
    // Waits for everything started so far. The application's end calls it
    // (and Qt's application object does, when it goes, for programs that do
    // not), before what the work reads is torn down; so does each test's end.
    static void waitForDone();
    static bool isIdle();

private:
    static QThreadPool &pool();
    static QThreadPool &orderedPool();
    static QThreadPool *make(int maxThreads);
};
