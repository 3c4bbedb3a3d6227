#include "transit/CardWorker.h"

#include "platform/core/ServiceRegistry.h"
#include "transit/TransitCardClient.h"
#include "transit/WBApduHandler.h"

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// A child of the page that queued card work: its end marks the page gone for
// every block queued for it. The flag is written and read on the GUI thread
// for delivery; the worker reads it only to skip blocks not yet started.
class CardWorkerTie : public QObject
{
public:
    explicit CardWorkerTie(QObject *page)
        : QObject(page)
    {
    }
    ~CardWorkerTie() override { *alive = false; }

    std::shared_ptr<std::atomic_bool> alive = std::make_shared<std::atomic_bool>(true);
};

std::shared_ptr<std::atomic_bool> aliveFlagOf(QObject *receiver)
{
    if (!receiver)
        return std::make_shared<std::atomic_bool>(true);
    auto *tie = receiver->findChild<CardWorkerTie *>(QString(), Qt::FindDirectChildrenOnly);
    if (!tie)
        tie = new CardWorkerTie(receiver);
    return tie->alive;
}

} // namespace

struct CardWorker::State
{
    struct Entry
    {
        std::shared_ptr<std::atomic_bool> alive;
        Job job;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Entry> queue;
    bool running = false; // a block is on the worker thread now
    bool stopping = false;
};

namespace {

// Hands a block's result to the GUI thread, where the page's flag is checked
// again: the page may go while the block runs.
void deliver(const std::shared_ptr<std::atomic_bool> &alive, std::function<void()> delivery)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !delivery)
        return;
    QMetaObject::invokeMethod(
        app,
        [alive, delivery = std::move(delivery)] {
            if (*alive)
                delivery();
        },
        Qt::QueuedConnection);
}

} // namespace

CardWorker &CardWorker::sharedInstance()
{
    static std::mutex lock;
    static std::unique_ptr<CardWorker> instance;
    std::lock_guard<std::mutex> locker(lock);
    if (!instance) {
        instance = std::make_unique<CardWorker>();
        // The card client's session goes with the worker that runs its
        // calls: after a reset the next user starts signed out.
        ServiceRegistry::add("CardWorker", [] {
            std::lock_guard<std::mutex> relock(lock);
            instance.reset();
            TransitCardClient::shared().resetSession();
        });
    }
    return *instance;
}

CardWorker::CardWorker()
    : m_state(std::make_shared<State>())
{
    // The thread holds the state, not the worker: a worker dropped while a
    // block waits on the GUI thread (the APDU handler does) must not join it
    // there, so the thread finishes that block alone and ends.
    m_thread = std::thread([state = m_state] {
        for (;;) {
            State::Entry entry;
            {
                std::unique_lock<std::mutex> locker(state->lock);
                state->wake.wait(locker, [&] { return state->stopping || !state->queue.empty(); });
                if (state->stopping)
                    return;
                entry = std::move(state->queue.front());
                state->queue.pop_front();
                state->running = bool(*entry.alive);
            }
            if (!*entry.alive)
                continue;
            try {
                deliver(entry.alive, entry.job());
            } catch (const std::exception &error) {
                // A block catches the card client's errors itself; one that
                // escapes costs that block only, never the thread.
                qWarning("card worker: a block ended with an error: %s", error.what());
            }
            std::lock_guard<std::mutex> locker(state->lock);
            state->running = false;
        }
    });
}

CardWorker::~CardWorker()
{
    bool blockRunning = false;
    {
        std::lock_guard<std::mutex> locker(m_state->lock);
        m_state->stopping = true;
        m_state->queue.clear();
        blockRunning = m_state->running;
        m_state->wake.notify_all();
    }
    // A thread between blocks ends at once, and is joined: what it holds of
    // its own (the card client's per-thread random generators) is freed
    // before the process may end. A running block may be waiting for this
    // thread's events: it finishes alone.
    if (blockRunning || m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void CardWorker::quit()
{
    {
        std::lock_guard<std::mutex> locker(m_state->lock);
        m_state->stopping = true;
        m_state->queue.clear();
        m_state->wake.notify_all();
    }
    TransitCardClient::shared().endWaits();
    WBApduHandler::sharedInstance()->endWaits();
}

void CardWorker::run(QObject *receiver, std::function<void()> work, std::function<void()> done)
{
    enqueue(receiver, [work = std::move(work), done = std::move(done)]() -> Delivery {
        work();
        return done;
    });
}

bool CardWorker::isIdle() const
{
    std::lock_guard<std::mutex> locker(m_state->lock);
    return m_state->queue.empty() && !m_state->running;
}

void CardWorker::enqueue(QObject *receiver, Job job)
{
    auto alive = aliveFlagOf(receiver);
    std::lock_guard<std::mutex> locker(m_state->lock);
    if (m_state->stopping)
        return;
    m_state->queue.push_back({std::move(alive), std::move(job)});
    m_state->wake.notify_one();
}
