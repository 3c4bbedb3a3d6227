#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

// The one thread that runs every card-client block of every transit page.
// The card client and the band's secure element take one operation at a
// time, so blocks run in the order they were queued, each after the one
// before has ended. A block's result comes back on the GUI thread, and only
// while the page that queued it still exists: a page that is gone receives
// nothing, and a block whose page went before it started does not run.
class CardWorker
{
public:
    static CardWorker &sharedInstance();

    CardWorker();
    ~CardWorker();
    CardWorker(const CardWorker &) = delete;
    CardWorker &operator=(const CardWorker &) = delete;

    // Queues `work` for the worker thread; `done` then gets its result on
    // the GUI thread while `receiver` lives. Called on the GUI thread.
    template <typename T>
    void run(QObject *receiver, std::function<T()> work, std::function<void(T)> done)
    {
        enqueue(receiver, [work = std::move(work), done = std::move(done)]() -> Delivery {
            auto result = std::make_shared<T>(work());
            if (!done)
                return {};
            return [done, result] { done(std::move(*result)); };
        });
    }
    void run(QObject *receiver, std::function<void()> work, std::function<void()> done = {});

    // The app quits: blocks not started are dropped and none is taken any
    // more, and the waits of the block under way (for the card platform,
    // between its connection attempts, and for the band) end at once, so it
    // ends soon, unanswered, instead of holding the process.
    void quit();

    // True when no block runs or waits. Whoever ends the process or its
    // peers first lets a running block finish (it may need the GUI thread's
    // events), since the thread outlives the worker.
    bool isIdle() const;

private:
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery()>;
    struct State;

    void enqueue(QObject *receiver, Job job);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
