#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "tests/support/TestEnvironment.h"

#include <QThread>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("percentPost");

} // namespace

TEST(NotificationCenter, DeliversObjectAndUserInfoSynchronouslyToEveryObserver)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject first;
    QObject second;
    QStringList seen;
    center.addObserver(&first, kName, [&](const Notification &n) { seen << "first " + n.userInfo.value("percent").toString(); });
    center.addObserver(&second, kName, [&](const Notification &n) { seen << "second " + n.userInfo.value("percent").toString(); });
    center.addObserver(&second, "other", [&](const Notification &) { seen << "other"; });

    center.post(kName, QVariant(), {{"percent", "42"}});
    EXPECT_EQ(seen, (QStringList{"first 42", "second 42"})) << "delivered before post returns";
}

TEST(NotificationCenter, SenderFilterPassesOnlyThatObject)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject observer;
    QObject singleton;
    QObject impostor;
    int forSingleton = 0;
    int forAnyone = 0;
    center.addObserver(&observer, "loginSuccessed", [&](const Notification &) { ++forSingleton; },
                       NotificationCenter::Delivery::PostingThread, &singleton);
    center.addObserver(&observer, "loginSuccessed", [&](const Notification &) { ++forAnyone; });

    center.post("loginSuccessed", &impostor);
    center.post("loginSuccessed");
    center.post("loginSuccessed", &singleton);
    EXPECT_EQ(forSingleton, 1);
    EXPECT_EQ(forAnyone, 3);
}

TEST(NotificationCenter, ObserverIsRemovedWhenDestroyedOrAsked)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject page;
        center.addObserver(&page, "refreshHomePage", [&](const Notification &) { ++calls; });
        center.addObserver(&page, "cellImage", [&](const Notification &) { ++calls; });
        center.post("refreshHomePage");
    }
    EXPECT_EQ(center.observerCount("refreshHomePage"), 0);
    EXPECT_EQ(center.observerCount("cellImage"), 0);
    center.post("refreshHomePage");
    EXPECT_EQ(calls, 1);

    QObject other;
    center.addObserver(&other, "a", [&](const Notification &) { ++calls; });
    center.addObserver(&other, "b", [&](const Notification &) { ++calls; });
    center.removeObserver(&other, "a");
    center.post("a");
    center.post("b");
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, HandlersMayPostAndUnregisterDuringDelivery)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject observer;
    QStringList seen;
    center.addObserver(&observer, "syncData", [&](const Notification &) {
        seen << "syncData";
        center.removeObserver(&observer, "syncData");
        center.post("sync_finished");
    });
    center.addObserver(&observer, "sync_finished", [&](const Notification &) { seen << "sync_finished"; });
    center.post("syncData");
    center.post("syncData");
    EXPECT_EQ(seen, (QStringList{"syncData", "sync_finished"}));
}

TEST(NotificationCenter, WorkerPostsRunOnTheWorkerOrQueueToTheMainThread)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject observer; // lives on the main thread
    QThread *postingThreadSeen = nullptr;
    QThread *mainThreadSeen = nullptr;
    float progress = 0;
    center.addObserver(&observer, "update_rom", [&](const Notification &n) {
        postingThreadSeen = QThread::currentThread();
        progress = n.object.toFloat();
    });
    center.addMainThreadObserver(&observer, "update_rom", [&](const Notification &) { mainThreadSeen = QThread::currentThread(); });

    QThread *worker = QThread::create([&] { center.post("update_rom", QVariant::fromValue(0.5f)); });
    worker->start();
    worker->wait();
    EXPECT_EQ(postingThreadSeen, worker);
    EXPECT_FLOAT_EQ(progress, 0.5f);
    EXPECT_EQ(mainThreadSeen, nullptr) << "not before the main loop runs";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return mainThreadSeen != nullptr; }));
    EXPECT_EQ(mainThreadSeen, QThread::currentThread());
    delete worker;
}

TEST(NotificationCenter, QueuedDeliveryIsDroppedForAnObserverGoneMeanwhile)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto *observer = new QObject;
    center.addMainThreadObserver(observer, "vazev88", [&](const Notification &) { ++calls; });
    QThread *worker = QThread::create([&] { center.post("vazev88"); });
    worker->start();
    worker->wait();
    delete worker;
    delete observer;
    TestEnvironment::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(ServiceRegistry, ResetsEachServiceOnceInTheOrderItWasAdded)
{
    // The resets stay registered for the rest of the run: they hold their
    // own record, not this test's locals.
    auto ran = std::make_shared<QStringList>();
    ServiceRegistry::add("registry-test-first", [ran] { *ran << "first"; });
    ServiceRegistry::add("registry-test-second", [ran] { *ran << "second"; });
    ServiceRegistry::add("registry-test-first", [ran] { *ran << "first again"; });
    ServiceRegistry::resetAll();
    EXPECT_EQ(*ran, (QStringList{"first", "second"}));
}
