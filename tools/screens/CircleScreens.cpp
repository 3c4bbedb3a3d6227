// The Circle tab against a simulated host seeded with the demo's moments:
// the feed as the demo user sees it and as an administrator, a picture
// opened in the photo browser, and a pinned item's web page.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "circle/CircleFeed.h"
#include "circle/pages/DSStatusPhotoView.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/SocialCircleCell.h"
#include "circle/pages/SocialCircleController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/WebView.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "store/WatchDataManager.h"
#include "tools/screens/ScreenClock.h"
#include "tools/screens/ShownWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// Longer than the people screens' wait, since the feed also waits for its pictures to load.
constexpr int kWaitMs = 8000;

// The demo host, its moments seeded up to 20:00 today, the demo user logged in.
ServiceHostSim *demoHost(bool admin)
{
    // Fixes the screen clock at 20:00 today and seeds the moments up to that time.
    const QDateTime now = ScreenClock::setTime(QTime(20, 0));
    // Empties the watch-data store before the screen; finish() empties it again afterwards.
    WatchDataManager::resetForTesting();
    auto *host = ScreenClock::newHost();
    host->listen();
    SimMomentEndpoints::seedDemo(*host, now);
    // The account may be missing, in which case the user id 0 is stored and added as admin.
    const SimAccounts::Account *demo = host->state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(demo ? demo->userId : 0, PreferenceKeys::UserId);
    defaults.setObject(QStringLiteral("迅鹿用户"), PreferenceKeys::Nickname);
    // The admin role is set on both sides: the app's preference here, and the host's admin set
    // below.
    defaults.setInteger(admin ? 1 : 0, PreferenceKeys::Admin);
    if (admin)
        host->state().moments.admins.insert(demo ? demo->userId : 0);
    // All three hosts point at this simulated host. finish() unsets them.
    qputenv("PACELET_SERVICE_HOST", host->baseUrl().toEncoded());
    qputenv("PACELET_WEB_HOST", host->webHostUrl().toEncoded());
    qputenv("PACELET_CLOUD_HOST", host->cloudHostUrl().toEncoded());
    return host;
}

// True when no visible picture view is still loading. Hidden views are ignored, so pictures off
// screen do not hold up the screen.
bool picturesLoaded(QWidget *window)
{
    for (URLImageView *view : window->findChildren<URLImageView *>())
        if (view->isVisible() && view->isLoading())
            return false;
    return true;
}

// The feed in the tab shell, after its first refresh and with its pictures.
AppWindow *shownFeed(SocialCircleController *page, ServiceHostSim *host)
{
    // The spy is made before the window is shown, so the first countsRefreshed emitted while
    // appearing is not missed.
    QSignalSpy counts(page->feed(), &CircleFeed::countsRefreshed);
    auto *window = new AppWindow;
    auto *nav = new NavigationController(page);
    page->setTitle(QStringLiteral("圈子"));
    auto *tabs = new TabBarController;
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    showUntilAppeared(window);
    host->setParent(window);
    // One countsRefreshed signal marks the feed's first refresh as done.
    if (!QTest::qWaitFor([&] { return counts.size() >= 1; }, kWaitMs))
        qWarning("screens: the moments did not arrive");
    (void)QTest::qWaitFor([window] { return picturesLoaded(window); }, kWaitMs);
    return window;
}

// Shows the window and waits for the pictures again, because scrolling or opening a page may have
// started new loads. It then clears the hosts and the store so the next screen starts empty.
void finish(QWidget *window)
{
    window->show();
    (void)QTest::qWaitFor([window] { return picturesLoaded(window); }, kWaitMs);
    QApplication::processEvents();
    qunsetenv("PACELET_SERVICE_HOST");
    qunsetenv("PACELET_WEB_HOST");
    qunsetenv("PACELET_CLOUD_HOST");
    WatchDataManager::resetForTesting();
}

// Scrolls the first row that `pick` accepts to the top.
SocialCircleCell *scrollToRow(SocialCircleController *page, const std::function<bool(const YMTextData &)> &pick)
{
    // Works on the feed's own row list, so row indices match the moment section of the table.
    const QList<YMTextData> &rows = page->feed()->tableDataSource();
    for (int row = 0; row < rows.size(); ++row) {
        if (!pick(rows[row]))
            continue;
        const IndexPath path{SocialCircleController::MomentSection, row};
        page->myTableView()->scrollToRow(path, TableView::ScrollPositionTop);
        QApplication::processEvents();
        // The cell is read after scrolling so that it is on screen. It is null if the row's cell
        // is not a SocialCircleCell.
        return qobject_cast<SocialCircleCell *>(page->myTableView()->cellForRow(path));
    }
    return nullptr;
}

} // namespace

PACELET_SCREEN("circle-feed")
{
    ServiceHostSim *host = demoHost(false);
    AppWindow *window = shownFeed(new SocialCircleController, host);
    finish(window);
    return window;
}

PACELET_SCREEN("circle-feed-admin")
{
    ServiceHostSim *host = demoHost(true);
    auto *page = new SocialCircleController;
    AppWindow *window = shownFeed(page, host);
    const qint64 own = UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
    // Brings the demo user's own moment to the top, where the admin controls apply to the user's
    // own post.
    scrollToRow(page, [own](const YMTextData &row) { return row.messageBody.posterQzUserId == own; });
    finish(window);
    return window;
}

PACELET_SCREEN("circle-photo-browser")
{
    ServiceHostSim *host = demoHost(false);
    auto *page = new SocialCircleController;
    AppWindow *window = shownFeed(page, host);
    // Picks the first moment with at least three pictures, then clicks its second picture (index
    // 1) to open the browser.
    SocialCircleCell *cell = scrollToRow(page, [](const YMTextData &row) { return row.showImageArray.size() >= 3; });
    if (cell && !cell->photosView()->photoViews().isEmpty()) {
        QWidget *photo = cell->photosView()->photoViews().at(1);
        QTest::mouseClick(photo, Qt::LeftButton);
        (void)QTest::qWaitFor([window] { return window->findChild<PhotoBrowser *>() != nullptr; }, kWaitMs);
        // Waits on the browser's opening animation.
        QTest::qWait(600); // the browser's opening animation
    } else {
        qWarning("screens: no moment with pictures");
    }
    finish(window);
    return window;
}

PACELET_SCREEN("circle-web-page")
{
    ServiceHostSim *host = demoHost(false);
    auto *page = new SocialCircleController;
    AppWindow *window = shownFeed(page, host);
    (void)QTest::qWaitFor([page] { return !page->feed()->pinnedDataArr().isEmpty(); }, kWaitMs);
    page->didSelectRow(page->myTableView(), {SocialCircleController::PinnedSection, 0});
    (void)QTest::qWaitFor([window] {
        const auto views = window->findChildren<WebView *>();
        return !views.isEmpty() && !views.first()->isLoading();
    }, kWaitMs);
    QTest::qWait(500); // the push
    finish(window);
    return window;
}
