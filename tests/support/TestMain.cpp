#include "tests/support/TestEnvironment.h"

#include "app/WBDeviceSingleton.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/core/Clock.h"
#include "platform/core/Configuration.h"
#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/services/ApplicationServices.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PushClient.h"
#include "platform/services/QQClient.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "store/WatchDataManager.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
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
        TestEnvironment::processEvents();
        resetState();
        m_dir.reset();
    }

private:
    static void resetState()
    {
        UserDefaults::resetStandardUserDefaults();
        Clock::reset();
        Configuration::reload();
        WBMyInfoSingleton::resetForTesting();
        WBDeviceSingleton::resetForTesting();
        PushClient::setShared(nullptr);
        ShareClient::setShared(nullptr);
        CrashReporter::setShared(nullptr);
        ApplicationServices::setShared(nullptr);
        QQClient::setShared(nullptr);
        PhotoPicker::setShared(nullptr);
        Reachability::setShared(nullptr);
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
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Localized::install(&app);
    // The store keeps its file open; each test's sandbox gets its own.
    TestEnvironment::addResetHook(&WatchDataManager::resetForTesting);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSandbox);
    return RUN_ALL_TESTS();
}
