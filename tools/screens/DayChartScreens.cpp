// The Home tab's day chart: a month of daily steps from a simulated host,
// with the sport panel and with the sleep panel.
#include "tools/screens/ScreenRegistry.h"

#include "activity/pages/DayChartViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "tools/screens/ScreenClock.h"
#include "tools/screens/ShownWindow.h"

#include <QTest>

namespace {

// The user the devices and steps are bound to, also stored as the logged-in user.
constexpr qint64 kUserId = 10001;
// The device address the day's steps are submitted under and the user is bound to.
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

// sleep switches the finished page to the sleep panel. Otherwise the sport panel stays.
QWidget *dayChart(bool sleep)
{
    UserDefaults::standardUserDefaults().setInteger(kUserId, PreferenceKeys::UserId);
    auto *host = ScreenClock::newHost();
    host->listen();
    host->state().devices.bind(kUserId, kMac);
    const QDate today = Clock::now().date();
    for (int back = 0; back < 31; ++back) {
        // One record a day, starting at 9:00 and lasting an hour (3600000 ms), for today and the
        // 30 days before.
        const qint64 start = QDateTime(today.addDays(-back), QTime(9, 0)).toMSecsSinceEpoch();
        // A week's rhythm: busier weekends, a quiet day now and then.
        const qint64 steps = 4200 + (back * 1379) % 6100 + (back % 7 == 5 ? 3500 : 0);
        host->state().steps.submit(kMac, {start, start + 3600000, steps, 1, 0, 0});
    }
    qputenv("PACELET_SERVICE_HOST", host->baseUrl().toEncoded());
    auto *page = new DayChartViewController;
    auto *window = new AppWindow;
    window->setRootViewController(new NavigationController(page));
    host->setParent(window);
    window->makeKeyAndVisible();
    waitUntilAppeared(window);
    // The page leaves Waiting once the host's reply has been handled. The toggle below is clicked
    // only after that wait.
    if (!QTest::qWaitFor([page] { return page->variant() != DayChartViewController::Variant::Waiting; }, 5000))
        qWarning("the day chart got no reply");
    qunsetenv("PACELET_SERVICE_HOST");
    if (sleep)
        page->toggleButton()->click();
    return window;
}

} // namespace

PACELET_SCREEN("home-day-chart-sport") { return dayChart(false); }
PACELET_SCREEN("home-day-chart-sleep") { return dayChart(true); }
