/*
 * Exercises CardWorker, which runs each queued block on one worker thread in order and hands its
 * result to an answer on the GUI thread. A block's answer is dropped, and its page's blocks still
 * waiting are skipped, once that page is destroyed. A block that throws loses only its own answer.
 * Destroying a worker ends its thread before the destructor returns. ServiceRegistry::resetAll
 * runs the worker's reset, which ends the card client's platform session.
 */
#include "transit/CardWorker.h"

#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/ServiceRegistry.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "tests/cardclient/CardTestSetup.h"

#include "tests/support/TestEnvironment.h"
#include "transit/TransitCardClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

TEST(CardWorker, RunsBlocksInOrderOnOneThreadAndAnswersOnTheGuiThread)
{
    CardWorker &worker = CardWorker::sharedInstance();
    QObject first, second;
    std::vector<int> ran; // written by the worker only, read after the last answer
    std::vector<std::thread::id> threads;
    std::vector<int> answered;
    bool answersOnGui = true;

    // Blocks alternate between two pages, to show the order holds across pages and not just within
    // one.
    for (int i = 0; i < 6; ++i) {
        QObject *page = i % 2 ? &second : &first;
        worker.run<int>(
            page,
            [&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
                return i * 10;
            },
            [&](int result) {
                // An answer off the GUI thread clears the flag for good.
                answersOnGui = answersOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
                answered.push_back(result);
            });
    }
    // Answers come through the GUI thread, so the test waits for all six before reading the
    // vectors.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered.size() == 6; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(answered, (std::vector<int>{0, 10, 20, 30, 40, 50}));
    EXPECT_TRUE(answersOnGui);
    // Every block ran on the same thread, and that thread is not the test's.
    for (const auto &id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(CardWorker, APageThatIsGoneReceivesNothingAndItsWaitingBlocksDoNotRun)
{
    CardWorker &worker = CardWorker::sharedInstance();
    // Held by a unique_ptr so the page can be destroyed while its first block is still running.
    auto leaving = std::make_unique<QObject>();
    QObject staying;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    bool runningAnswered = false, waitingRan = false, stayingAnswered = false;

    // The leaving page's first block is under way when the page goes.
    worker.run(leaving.get(), [&] {
        started.set_value();
        // The block holds until the test has destroyed its page.
        released.wait();
    }, [&] { runningAnswered = true; });
    // Queued behind the running block for the same page, so it is still waiting when the page
    // goes.
    worker.run(leaving.get(), [&] { waitingRan = true; }, [] {});
    worker.run(&staying, [] {}, [&] { stayingAnswered = true; });

    // The order matters: wait for the block to start, then drop the page, then let the block end.
    // Otherwise the page could go before or after the block.
    started.get_future().wait();
    leaving.reset();
    release.set_value();

    // The staying page's answer proves the worker went on past the dropped blocks.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return stayingAnswered; }));
    // One more pass, so that a late answer for the gone page would have been seen.
    TestEnvironment::processEvents();
    EXPECT_FALSE(runningAnswered) << "the block ran to its end, but its page was gone";
    EXPECT_FALSE(waitingRan);
}

TEST(CardWorker, ABlockThatThrowsCostsOnlyItself)
{
    CardWorker &worker = CardWorker::sharedInstance();
    QObject page;
    bool thrownAnswered = false, nextAnswered = false;
    // Its answer is skipped, and the next block still runs and answers.
    worker.run(&page, [] { throw std::runtime_error("the card went away"); }, [&] { thrownAnswered = true; });
    worker.run(&page, [] {}, [&] { nextAnswered = true; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nextAnswered; }));
    EXPECT_FALSE(thrownAnswered);
}

namespace {

// Atomic because the worker thread sets it and the test thread reads it.
std::atomic_bool workerThreadEnded{false};

// Marks its thread's end: destroyed as the thread that first used it exits.
struct ThreadEndMark
{
    ~ThreadEndMark() { workerThreadEnded = true; }
};

} // namespace

// The thread's own state (the card client's random generators live per
// thread) must be gone before the process may end: a worker dropped between
// blocks has ended its thread by the time it is gone.
TEST(CardWorker, AWorkerDroppedBetweenBlocksHasEndedItsThread)
{
    workerThreadEnded = false;
    auto worker = std::make_unique<CardWorker>();
    QObject page;
    bool answered = false;
    // A thread_local built on the worker thread, so its destructor runs only when that thread
    // exits.
    worker->run(&page, [] { thread_local ThreadEndMark mark; }, [&] { answered = true; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered && worker->isIdle(); }));
    // Between blocks the thread is still alive.
    EXPECT_FALSE(workerThreadEnded);
    worker.reset();
    // Set as soon as reset returns, so destroying the worker waits for its thread to end.
    EXPECT_TRUE(workerThreadEnded);
}

// The platform's session the card client keeps between calls ends with the
// card worker's reset, the one every test case's start runs.
class CardWorkerReset : public CardClientTest
{
};

TEST_F(CardWorkerReset, TheCardClientsSessionEndsWithTheWorkersReset)
{
    // Made once and kept for the process.
    static const CardPlatformMaterial material = CardPlatformMaterial::generate();
    CardPlatformSim platform{material};
    ASSERT_TRUE(platform.listen());
    ASSERT_TRUE(platform.writeConfig(dir.path()));
    TransitCardClient::shared().facade().setConfigurationFiles(dir.file(CardPlatformMaterial::kConfigFileName),
                                                               dir.file(CardPlatformMaterial::kKeyFileName));
    QObject page;
    bool signedIn = false;
    // The sign-in runs on the shared worker, where the card client's calls run.
    CardWorker::sharedInstance().run<bool>(
        &page,
        [] {
            TransitCardClient::shared().facade().loginWithUserName("5e1d0001", "pw");
            return TransitCardClient::shared().signedIn();
        },
        [&](bool in) { signedIn = in; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return signedIn; }, 20000));
    // The worker must be idle before the reset, so no block is still using the session.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));

    // Runs the worker's reset along with every other service's, and the session ends with it.
    ServiceRegistry::resetAll();
    EXPECT_FALSE(TransitCardClient::shared().signedIn());
    platform.stop();
}
