#pragma once

#include "app/PreferenceKeys.h"
#include "platform/ui/PageRoutes.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "shell/PageRouteTable.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

// A shown window with a tab shell whose one tab is a navigation stack (the
// My tab's), against the simulated service host; pages under test are
// pushed onto that stack as the My tab pushes them.
class MyTabFixture : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        PageRouteTable::fill(PageRoutes::shared());
        nav = new NavigationController(new ViewController);
        tabs = new TabBarController;
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        EXPECT_TRUE(showUntilAppeared(window));
    }

    template <typename Page>
    Page *push(Page *page)
    {
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
        return page;
    }

    // Opens an account on the host and stores its user id as the
    // logged-in user's, as a login would.
    qint64 logIn()
    {
        const qint64 userId = host.state().accounts.create(QStringLiteral("13800138000"), QStringLiteral("secret1"),
                                                           QStringLiteral("迅鹿用户")).userId;
        UserDefaults::standardUserDefaults().setInteger(userId, PreferenceKeys::UserId);
        return userId;
    }
    // The account of the host that holds the user's profile.
    const SimAccounts::Account &account(qint64 userId) { return *host.state().accounts.findByUserId(userId); }

    AppWindow *window = new AppWindow;
    TabBarController *tabs = nullptr;
    NavigationController *nav = nullptr;
};
