// The Ranking tab and today's list against a simulated host with a
// population of 40 users ranked from their records, and the tab with an
// empty store and no host.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "ranking/RankTable.h"
#include "ranking/pages/PaceletRankViewController.h"
#include "ranking/pages/RankViewController.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "store/WatchDataManager.h"
#include "tools/screens/ScreenClock.h"
#include "tools/screens/ShownWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

constexpr int kWaitMs = 5000;

// The user 10001 is the population's first, logged in, at 16:00 today.
ServiceHostSim *populatedHost()
{
    const QDateTime now = ScreenClock::setTime(QTime(16, 0));
    WatchDataManager::resetForTesting();
    RegionTable::storeFromResource();
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    auto *host = ScreenClock::newHost();
    host->listen();
    SimRankEndpoints::seedPopulation(*host, 40, now);
    qputenv("PACELET_SERVICE_HOST", host->baseUrl().toEncoded());
    return host;
}

AppWindow *shown(ViewController *page, ServiceHostSim *host)
{
    auto *window = new AppWindow;
    window->setRootViewController(new NavigationController(page));
    showUntilAppeared(window);
    if (host)
        host->setParent(window);
    return window;
}

void finish(QWidget *window)
{
    window->show();
    QApplication::processEvents();
    qunsetenv("PACELET_SERVICE_HOST");
    WatchDataManager::resetForTesting();
}

} // namespace

PACELET_SCREEN("rank-tab")
{
    ServiceHostSim *host = populatedHost();
    auto *page = new RankViewController;
    AppWindow *window = shown(page, host);
    if (!QTest::qWaitFor([page] { return !page->todayTips()->text().isEmpty() && !page->provinceRankTip()->text().isEmpty()
                                          && RankTable::weekRows().size() == 6; },
                         kWaitMs))
        qWarning("the ranking did not arrive");
    finish(window);
    return window;
}

PACELET_SCREEN("rank-tab-empty")
{
    WatchDataManager::resetForTesting();
    RegionTable::storeFromResource();
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    // No host: the requests fail and the page keeps what the empty store gave it.
    qputenv("PACELET_SERVICE_HOST", "http://127.0.0.1:9/");
    AppWindow *window = shown(new RankViewController, nullptr);
    finish(window);
    return window;
}

PACELET_SCREEN("rank-list")
{
    ServiceHostSim *host = populatedHost();
    auto *page = new PaceletRankViewController;
    AppWindow *window = shown(page, host);
    if (!QTest::qWaitFor([page] { return page->tableView()->numberOfRows(0) > 0; }, kWaitMs))
        qWarning("the list did not arrive");
    finish(window);
    return window;
}
