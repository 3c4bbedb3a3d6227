#include "tests/support/TestEnvironment.h"

#include "platform/core/BackgroundQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/Configuration.h"
#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::function<void()>> &hooks()
{
    static std::vector<std::function<void()>> list;
    return list;
}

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
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->deleteLater();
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
        ProgressHUD::resetAppearance();
        ImageLoader::resetForTesting();
        ViewController::setAnimationsEnabled(false);
        for (const auto &hook : hooks())
            hook();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

namespace TestEnvironment {

void addResetHook(std::function<void()> hook)
{
    hooks().push_back(std::move(hook));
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("PACELET_HOME");
    // No test reaches the machine's own Bluetooth: a shell started with a
    // bound band links through the simulated backend to a band that is not
    // there, unless the test provides one.
    qputenv("PACELET_BLE", "sim");
    qputenv("PACELET_BANDSOCKET", "pacelet-tests-no-band");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Localized::install(&app);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSandbox);
    return RUN_ALL_TESTS();
}
