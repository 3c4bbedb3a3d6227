/*
 * Base fixture for people pages. SetUp creates an account on the simulated host, stores its id as
 * the logged-in user, and shows a window whose tab bar holds a single navigation controller over a
 * blank root page. Animations are turned off before anything is built, so pushes and pops take no
 * animation time. Tests push their page onto that stack and then use helpers that count or fetch
 * host requests and read toasts and table cells.
 */
#pragma once

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToastsOnScreen.h"

#include <QAbstractButton>
#include <QTest>

// A people page on the navigation stack of a tab shell's one tab, against
// the simulated host, with an account logged in.
class PeoplePagesFixture : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        ViewController::setAnimationsEnabled(false);
        // The new account's userId is kept as ownId for tests to compare with.
        ownId = host.state().accounts.create(QStringLiteral("13800138000"), QStringLiteral("secret1"),
                                             QStringLiteral("迅鹿用户")).userId;
        UserDefaults::standardUserDefaults().setInteger(ownId, PreferenceKeys::UserId);
        nav = new NavigationController(new ViewController);
        tabs = new TabBarController;
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        ASSERT_TRUE(showUntilAppeared(window));
    }

    template <typename Page>
    Page *push(Page *page)
    {
        // Pushes without animation, then runs pending events before handing the page back.
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
        return page;
    }

    ViewController *top() const { return nav->topViewController(); }

    // Waits until the endpoint has had `count` requests and their replies were handled.
    bool waitForRequests(const char *path, const char *method, qsizetype count = 1)
    {
        // Returns false on timeout, but the pending events are run either way.
        const bool arrived = TestEnvironment::waitUntil([&] { return sent(path, method) >= count; });
        TestEnvironment::processEvents();
        return arrived;
    }
    // Counts all requests to the endpoint seen during the test, not only new ones.
    qsizetype sent(const char *path, const char *method) const { return host.requestsTo(path, method).size(); }
    // The caller needs at least one request to that endpoint.
    SimRequest last(const char *path, const char *method) const { return host.requestsTo(path, method).last(); }

    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QStringList toasts() const { return ToastsOnScreen::texts(window); }

    // The texts of a table's row cells on screen.
    static QList<TableViewCell *> cells(TableView *table)
    {
        QList<TableViewCell *> out = table->visibleCells();
        // visibleCells is sorted by y so that the top row comes first.
        std::sort(out.begin(), out.end(), [](TableViewCell *a, TableViewCell *b) { return a->y() < b->y(); });
        return out;
    }

    qint64 ownId = 0;
    // Made when the fixture is built, before SetUp gives it a root controller.
    AppWindow *window = new AppWindow;
    TabBarController *tabs = nullptr;
    NavigationController *nav = nullptr;
};
