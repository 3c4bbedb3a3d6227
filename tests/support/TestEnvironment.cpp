#include "tests/support/TestEnvironment.h"

#include "platform/core/BackgroundQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/Configuration.h"
#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshSandbox : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo &) override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Sandbox::setHome(m_dir->path());
        resetState();
    }

    void OnTestEnd(const testing::TestInfo &) override
    {
        // Background work a test started (a firmware check, a log read) ends
        // before the preferences and services it reads are reset, and its
        // queued results run first. A queued result may start more work (a
        // reply that brings a firmware image), so this goes on until none is
        // left running.
        for (int round = 0; round < 10; ++round) {
            BackgroundQueue::waitForDone();
            QThreadPool::globalInstance()->waitForDone();
            TestEnvironment::processEvents();
            if (BackgroundQueue::isIdle())
                break;
        }
        resetState();
        m_dir.reset();
    }

private:
    static void resetState()
    {
        UserDefaults::resetStandardUserDefaults();
        UserDefaults::setReporter({});
        Clock::reset();
        Configuration::reload();
        ServiceRegistry::resetAll();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

namespace TestEnvironment {

void setUpProcess(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("PACELET_HOME");
    // No test reaches the machine's own Bluetooth: a shell started with a
    // bound band links through the simulated backend to a band that is not
    // there, unless the test provides one.
    qputenv("PACELET_BLE", "sim");
    qputenv("PACELET_BANDSOCKET", "pacelet-tests-no-band");
    testing::InitGoogleTest(&argc, argv);
}

int runAllTests(QCoreApplication &app, testing::TestEventListener *layer)
{
    Localized::install(&app);
    testing::TestEventListeners &listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new FreshSandbox);
    // GoogleTest ends a test in the reverse order of the listeners, so the
    // layer's end (closing windows) runs before the sandbox goes.
    if (layer)
        listeners.Append(layer);
    return RUN_ALL_TESTS();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(1);
    }
    return true;
}

void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace TestEnvironment
