#pragma once

#include "app/PreferenceKeys.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/FixedReachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/PageRouteTable.h"
#include "store/WatchDataManager.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToastsOnScreen.h"

#include <QAbstractButton>
#include <QTest>

// A circle page pushed on a navigation stack in a shown window, against an
// in-process service host, as the logged-in user kUserId; the photo picker
// answers with `pickerImages`, the network is reachable.
class CirclePagesFixture : public ServiceHostTest
{
protected:
    static constexpr qint64 kUserId = 10001;

    void SetUp() override
    {
        ServiceHostTest::SetUp();
        UserDefaults::standardUserDefaults().setInteger(kUserId, PreferenceKeys::UserId);
        startPages();
    }

    void TearDown() override
    {
        delete window;
        ServiceHostTest::TearDown();
    }

    // The app quits and starts again on the same sandbox: its pages go, and
    // every process-wide service, the preferences and the store start afresh
    // from what is on disk.
    void restartApp()
    {
        delete window;
        TestEnvironment::processEvents();
        ServiceRegistry::resetAll();
        UserDefaults::resetStandardUserDefaults();
        WatchDataManager::resetForTesting();
        window = new AppWindow;
        startPages();
    }

    // The picker, the network and the page routes, and a window showing a
    // navigation stack with an empty root page.
    void startPages()
    {
        auto picker = std::make_unique<InjectedPhotoPicker>();
        photoPicker = picker.get();
        PhotoPicker::setShared(std::move(picker));
        auto reach = std::make_unique<FixedReachability>(true, true);
        reachability = reach.get();
        Reachability::setShared(std::move(reach));
        PageRouteTable::fill(PageRoutes::shared());
        root = new ViewController;
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        ASSERT_TRUE(showUntilAppeared(window));
    }

    template <typename Page>
    Page *push(Page *page)
    {
        nav->pushViewController(page, false);
        TestEnvironment::waitUntil([page] { return page->isAppeared(); });
        return page;
    }

    bool backAtRoot()
    {
        return TestEnvironment::waitUntil([this] { return nav->viewControllers().size() == 1; });
    }

    QStringList toasts() const { return ToastsOnScreen::texts(window); }
    bool waitForToast(const QString &text)
    {
        return TestEnvironment::waitUntil([&] { return toasts().contains(text); });
    }

    // While `page` waits for the host: the HUD shows `status` and holds
    // touches back, so a tap on the back button leaves nothing.
    void expectHeldByHud(ViewController *page, const QString &status)
    {
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_TRUE(hud && hud->isVisible()) << "the page shows that it waits";
        EXPECT_EQ(hud->status(), status);
        EXPECT_TRUE(hud->isBlockingTouches());
        QAbstractButton *back = nav->navigationBar()->backButton();
        ASSERT_NE(back, nullptr);
        FingerDrag::tap(back, back->rect().center());
        TestEnvironment::processEvents();
        EXPECT_EQ(nav->topViewController(), page) << "the page waits for its reply";
    }
    bool hudGone() const
    {
        return TestEnvironment::waitUntil([this] {
            ProgressHUD *shown = ProgressHUD::forWindow(window);
            return !shown || !shown->isVisible();
        });
    }

    void tapBarButton(const QString &name)
    {
        QAbstractButton *button = nav->navigationBar()->buttonNamed(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    InjectedPhotoPicker *photoPicker = nullptr;
    FixedReachability *reachability = nullptr;
    AppWindow *window = new AppWindow;
    ViewController *root = nullptr;
    NavigationController *nav = nullptr;
};
