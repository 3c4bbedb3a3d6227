#pragma once

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "tests/ranking/RankingFixtures.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>

// A ranking page in a phone window under a navigation bar, against the
// simulated host, with the clock and the host's days fixed at UTC+8.
class RankPagesFixture : public ServiceHostTest
{
protected:
    static constexpr qint64 kOwnId = 10001;

    void SetUp() override
    {
        ServiceHostTest::SetUp();
        RankingFixtures::fixClock();
        SimRankEndpoints::setZone(RankingFixtures::zone());
        defaults().setInteger(kOwnId, PreferenceKeys::UserId);
    }

    void TearDown() override
    {
        SimRankEndpoints::setZone(QTimeZone::systemTimeZone());
        ServiceHostTest::TearDown();
    }

    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    void show(ViewController *page)
    {
        window->setRootViewController(new NavigationController(page));
        ASSERT_TRUE(showUntilAppeared(window));
        TestEnvironment::processEvents();
    }

    // As the Ranking tab shows it: pushed onto the tab's navigation stack,
    // the page hiding the tab bar as it comes.
    void showInTab(ViewController *page)
    {
        auto *nav = new NavigationController(new ViewController);
        auto *tabs = new TabBarController;
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        ASSERT_TRUE(showUntilAppeared(window));
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
    }

    void replyWith(const QString &path, const QString &method, const QJsonArray &data, int retCode = 0)
    {
        host.preloadJson(path, method, QJsonObject{{"RetCode", retCode}, {"data", data}});
    }

    qsizetype sent(const char *path, const char *method) const { return host.requestsTo(path, method).size(); }

    AppWindow *window = new AppWindow;
};
