/*
 * Exercises the process-wide NotificationCenter and the ServiceRegistry. Every test shares
 * defaultCenter, so each registers only observers owned by local QObjects. Destroying an observer
 * removes its registrations, as the third test checks, so later tests never reach them. Together
 * the tests pin down these behaviours: synchronous delivery in the order observers were added, the
 * optional sender filter, removal by destruction or by request, posting and removing from inside a
 * handler, and delivery either on the posting thread or queued to the main thread.
 */
#include "platform/core/NotificationCenter.h"

#include "platform/core/ServiceRegistry.h"
#include "tests/support/TestEnvironment.h"

#include <QThread>

#include <memory>

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversObjectAndUserInfoSynchronouslyToEveryObserver)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject first;
    QObject second;
    QStringList seen;
    const auto percentText = [](const Notification &n) { return n.userInfo.value("percent").toString(); };
    center.addObserver(&first, QStringLiteral("PercentPost"), [&](const Notification &n) { seen << "first " + percentText(n); });
    center.addObserver(&second, QStringLiteral("PercentPost"), [&](const Notification &n) { seen << "second " + percentText(n); });
    // This registration is under another name, so the PercentPost post does not call it and seen
    // holds only two entries.
    center.addObserver(&second, "other", [&](const Notification &) { seen << "other"; });

    center.post(QStringLiteral("PercentPost"), QVariant(), QVariantMap{{"percent", 42}});
    // The list order requires delivery in the order the observers were added.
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
    // The final argument is a sender filter, so this handler runs only for posts whose object is
    // singleton.
    center.addObserver(&observer, QStringLiteral("LoginSuccessed"), [&](const Notification &) { ++forSingleton; },
                       NotificationCenter::Delivery::PostingThread, &singleton);
    center.addObserver(&observer, QStringLiteral("LoginSuccessed"), [&](const Notification &) { ++forAnyone; });

    center.post(QStringLiteral("LoginSuccessed"), &impostor);
    center.post(QStringLiteral("LoginSuccessed"));
    center.post(QStringLiteral("LoginSuccessed"), &singleton);
    // Of the three posts, only the one from singleton passes the filter; one came from impostor
    // and one had no object. The unfiltered handler counts all three.
    EXPECT_EQ(forSingleton, 1);
    EXPECT_EQ(forAnyone, 3);
}

TEST(NotificationCenter, ObserverIsRemovedWhenDestroyedOrAsked)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject page;
        center.addObserver(&page, QStringLiteral("RefreshHomePage"), [&](const Notification &) { ++calls; });
        center.addObserver(&page, QStringLiteral("CellImage"), [&](const Notification &) { ++calls; });
        center.post(QStringLiteral("RefreshHomePage"));
    }
    // Destroying page at the block's end dropped both of its registrations, including CellImage,
    // which was never posted to.
    EXPECT_EQ(center.observerCount(QStringLiteral("RefreshHomePage")), 0);
    EXPECT_EQ(center.observerCount(QStringLiteral("CellImage")), 0);
    center.post(QStringLiteral("RefreshHomePage"));
    EXPECT_EQ(calls, 1);

    QObject other;
    center.addObserver(&other, "a", [&](const Notification &) { ++calls; });
    center.addObserver(&other, "b", [&](const Notification &) { ++calls; });
    // Removal is per name: other still receives b but not a, so calls goes from 1 to 2.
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
    // This handler removes itself and posts again while the center is still delivering SyncData.
    center.addObserver(&observer, QStringLiteral("SyncData"), [&](const Notification &) {
        seen << QStringLiteral("SyncData");
        center.removeObserver(&observer, QStringLiteral("SyncData"));
        center.post(QStringLiteral("SyncFinished"));
    });
    center.addObserver(&observer, QStringLiteral("SyncFinished"),
                       [&](const Notification &) { seen << QStringLiteral("SyncFinished"); });
    center.post(QStringLiteral("SyncData"));
    center.post(QStringLiteral("SyncData"));
    // The nested post delivers SyncFinished inside the first SyncData delivery. The second
    // SyncData finds no observer, so seen holds two entries, not three.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("SyncData"), QStringLiteral("SyncFinished")}));
}

TEST(NotificationCenter, WorkerPostsRunOnTheWorkerOrQueueToTheMainThread)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject observer; // lives on the main thread
    QThread *postingThreadSeen = nullptr;
    QThread *mainThreadSeen = nullptr;
    float progress = 0;
    // With no delivery argument, the handler runs on whichever thread posts, here the worker.
    center.addObserver(&observer, QStringLiteral("UpdateRom"), [&](const Notification &n) {
        postingThreadSeen = QThread::currentThread();
        progress = n.object.toFloat();
    });
    // This registration queues each delivery to the main thread instead of calling it inside post.
    center.addMainThreadObserver(&observer, QStringLiteral("UpdateRom"),
                                 [&](const Notification &) { mainThreadSeen = QThread::currentThread(); });

    QThread *worker = QThread::create([&] { center.post(QStringLiteral("UpdateRom"), QVariant::fromValue(0.5f)); });
    worker->start();
    worker->wait();
    EXPECT_EQ(postingThreadSeen, worker);
    EXPECT_FLOAT_EQ(progress, 0.5f);
    // The queued call needs the main thread's event loop, which has not run while this thread was
    // blocked in wait.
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
    // The worker's post only queues a call to the main thread. Deleting observer before
    // processEvents must cancel that call, so calls stays 0.
    center.addMainThreadObserver(observer, QStringLiteral("Vazev88"), [&](const Notification &) { ++calls; });
    QThread *worker = QThread::create([&] { center.post(QStringLiteral("Vazev88")); });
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
    // Adding under a name already registered keeps the first reset and drops the new one. resetAll
    // runs each reset once, in the order they were added.
    ServiceRegistry::add("registry-test-first", [ran] { *ran << "first again"; });
    ServiceRegistry::resetAll();
    EXPECT_EQ(*ran, (QStringList{"first", "second"}));
}
