#include "platform/core/NotificationCenter.h"

#include "app/NotificationNames.h"
#include "app/NotificationPayload.h"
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
    const auto percentText = [](const Notification &n) {
        return QString::number(NotificationPayload::percent(n).value_or(-1));
    };
    center.addObserver(&first, NotificationNames::PercentPost, [&](const Notification &n) { seen << "first " + percentText(n); });
    center.addObserver(&second, NotificationNames::PercentPost, [&](const Notification &n) { seen << "second " + percentText(n); });
    center.addObserver(&second, "other", [&](const Notification &) { seen << "other"; });

    center.post(NotificationNames::PercentPost, QVariant(), NotificationPayload::percentUserInfo(42));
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
    center.addObserver(&observer, NotificationNames::LoginSuccessed, [&](const Notification &) { ++forSingleton; },
                       NotificationCenter::Delivery::PostingThread, &singleton);
    center.addObserver(&observer, NotificationNames::LoginSuccessed, [&](const Notification &) { ++forAnyone; });

    center.post(NotificationNames::LoginSuccessed, &impostor);
    center.post(NotificationNames::LoginSuccessed);
    center.post(NotificationNames::LoginSuccessed, &singleton);
    EXPECT_EQ(forSingleton, 1);
    EXPECT_EQ(forAnyone, 3);
}

TEST(NotificationCenter, ObserverIsRemovedWhenDestroyedOrAsked)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject page;
        center.addObserver(&page, NotificationNames::RefreshHomePage, [&](const Notification &) { ++calls; });
        center.addObserver(&page, NotificationNames::CellImage, [&](const Notification &) { ++calls; });
        center.post(NotificationNames::RefreshHomePage);
    }
    EXPECT_EQ(center.observerCount(NotificationNames::RefreshHomePage), 0);
    EXPECT_EQ(center.observerCount(NotificationNames::CellImage), 0);
    center.post(NotificationNames::RefreshHomePage);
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
    center.addObserver(&observer, NotificationNames::SyncData, [&](const Notification &) {
        seen << NotificationNames::SyncData;
        center.removeObserver(&observer, NotificationNames::SyncData);
        center.post(NotificationNames::SyncFinished);
    });
    center.addObserver(&observer, NotificationNames::SyncFinished,
                       [&](const Notification &) { seen << NotificationNames::SyncFinished; });
    center.post(NotificationNames::SyncData);
    center.post(NotificationNames::SyncData);
    EXPECT_EQ(seen, (QStringList{NotificationNames::SyncData, NotificationNames::SyncFinished}));
}

TEST(NotificationCenter, WorkerPostsRunOnTheWorkerOrQueueToTheMainThread)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject observer; // lives on the main thread
    QThread *postingThreadSeen = nullptr;
    QThread *mainThreadSeen = nullptr;
    float progress = 0;
    center.addObserver(&observer, NotificationNames::UpdateRom, [&](const Notification &n) {
        postingThreadSeen = QThread::currentThread();
        progress = NotificationPayload::romProgress(n).value_or(-1);
    });
    center.addMainThreadObserver(&observer, NotificationNames::UpdateRom,
                                 [&](const Notification &) { mainThreadSeen = QThread::currentThread(); });

    QThread *worker = QThread::create([&] { center.post(NotificationNames::UpdateRom, NotificationPayload::romProgressObject(0.5f)); });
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
    center.addMainThreadObserver(observer, NotificationNames::Vazev88, [&](const Notification &) { ++calls; });
    QThread *worker = QThread::create([&] { center.post(NotificationNames::Vazev88); });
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
