// The Home tab as the user sees it after a sync: today's page with last
// night's sleep and the day's walks and run, a past day reached by paging
// back, and a sync in progress in the pull-down header.
#include "tools/screens/ScreenRegistry.h"

#include "activity/pages/HomePageViewController.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/Screen.h"
#include "ranking/RankTable.h"
#include "ranking/TodayRankSnapshot.h"
#include "shell/AppDelegate.h"
#include "shell/WBTabBarController.h"
#include "store/WatchDataManager.h"
#include "tools/screens/ShownWindow.h"

#include <QApplication>
#include <QTimeZone>

namespace {

const QString kMac = QStringLiteral("F4A1B2C3D4E5");
constexpr qint64 kMinuteMs = 60000;

// Records of `minutes` minutes in pieces of five, each starting half a minute
// after the one before ended, as a band that pauses between pieces stores them.
void activity(QList<Watch_Data> &out, const QDate &day, const QTime &start, int minutes, int stepsPerMinute, int type)
{
    qint64 at = QDateTime(day, start, Clock::now().timeZone()).toMSecsSinceEpoch();
    for (int done = 0; done < minutes; done += 5) {
        const int length = std::min(5, minutes - done);
        out.append(Watch_Data{at, at + length * kMinuteMs, qint64(length) * (stepsPerMinute + done % 7), type, 0, kMac});
        at += length * kMinuteMs + kMinuteMs / 2;
    }
}

// A night of quiet rest from 22:40 to 6:40 before the day.
void night(QList<Watch_Data> &out, const QDate &day)
{
    qint64 at = QDateTime(day.addDays(-1), QTime(22, 40), Clock::now().timeZone()).toMSecsSinceEpoch();
    for (int piece = 0; piece < 24; ++piece) {
        out.append(Watch_Data{at, at + 20 * kMinuteMs, 3, 2, 0, kMac});
        at += 20 * kMinuteMs;
    }
}

void storeDays()
{
    const QDate today = Clock::now().date();
    QList<Watch_Data> records;
    for (int back = 0; back < 4; ++back) {
        const QDate day = today.addDays(-back);
        night(records, day);
        activity(records, day, QTime(7, 10), 35, 104 - back * 3, 1);
        activity(records, day, QTime(12, 0), 25, 98, 1);
        if (back != 1)
            activity(records, day, QTime(18, 0), 40, 158 + back, 11);
    }
    WatchDataManager::sharedInstanse().insertCoreData(records);
    QList<UserDayRank> ranks;
    for (int back = 1; back <= 7; ++back) {
        const qint64 midnight = today.addDays(-back).startOfDay(Clock::now().timeZone()).toMSecsSinceEpoch();
        ranks.append(UserDayRank{10001, 120 + back, 8200 + back * 310, 5000, midnight, 0});
    }
    RankTable::insertUserRankListData(ranks);
}

// The app launched logged in on the Home tab with four synced days; the
// store is read while the page is built, then closed (the next screen has a
// sandbox of its own).
HomePageViewController *launchHome(QWidget **window)
{
    WatchDataManager::resetForTesting();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(10001, PreferenceKeys::UserId);
    defaults.setInteger(1, PreferenceKeys::ClinetSubmited);
    defaults.setInteger(Clock::nowMs(), PreferenceKeys::LoginTime);
    storeDays();
    auto *delegate = new AppDelegate;
    delegate->applicationDidFinishLaunching();
    AppWindow *appWindow = delegate->window();
    delegate->setParent(appWindow);
    waitUntilAppeared(appWindow);
    auto *stack = qobject_cast<NavigationController *>(delegate->wbTab()->viewControllers().first());
    auto *home = qobject_cast<HomePageViewController *>(stack->topViewController());
    // Bound after the page loaded, so that it shows the days without starting
    // a sync; the device search it opened for want of one goes again.
    defaults.setObject(kMac, PreferenceKeys::LastWatch);
    if (home->presentedViewController())
        home->dismissViewController(false);
    ProgressHUD::dismiss();
    NotificationCenter::defaultCenter().post(NotificationNames::RefreshHomePage);
    *window = appWindow;
    return home;
}

void settle(QWidget *window)
{
    window->show();
    QApplication::processEvents();
    WatchDataManager::resetForTesting();
}

} // namespace

PACELET_SCREEN("home-page-today")
{
    QWidget *window = nullptr;
    launchHome(&window);
    settle(window);
    return window;
}

PACELET_SCREEN("home-page-past-day")
{
    QWidget *window = nullptr;
    HomePageViewController *home = launchHome(&window);
    window->show();
    PagingScrollView *paging = home->bigScrollView();
    paging->setContentOffset(QPointF(paging->contentOffset().x() - 2 * Screen::width(), 0));
    settle(window);
    return window;
}

PACELET_SCREEN("home-page-syncing")
{
    QWidget *window = nullptr;
    HomePageViewController *home = launchHome(&window);
    window->show();
    PullToRefreshHeader *header = home->refreshHeader();
    header->setRefreshingAction({});
    header->beginRefreshing();
    header->setStateText(QStringLiteral("同步了37%"));
    settle(window);
    return window;
}

PACELET_SCREEN("home-share-card")
{
    QWidget *window = nullptr;
    HomePageViewController *home = launchHome(&window);
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("小鹿快跑"), PreferenceKeys::Nickname);
    TodayRankSnapshot snapshot;
    snapshot.ranktime = Clock::now();
    snapshot.rank = 3;
    snapshot.ranktotal = 7;
    snapshot.write();
    window->show();
    home->handleNavigationShare();
    settle(window);
    return window;
}

PACELET_SCREEN("home-photo-source")
{
    QWidget *window = nullptr;
    HomePageViewController *home = launchHome(&window);
    window->show();
    home->setCellBGImage();
    settle(window);
    return window;
}
