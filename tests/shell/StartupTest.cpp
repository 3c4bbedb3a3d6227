#include "account/pages/WBViewController.h"
#include "activity/pages/HomePageViewController.h"
#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "app/PreferenceKeys.h"
#include "shell/AppDelegate.h"
#include "shell/WBTabBarController.h"
#include "watchlink/pages/SearchAndBindViewController.h"
#include "circle/pages/SocialCircleController.h"
#include "account/pages/MyViewController.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageRoutes.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/core/UserDefaults.h"
#include "ranking/pages/RankViewController.h"
#include "account/pages/EditMyInfoController.h"
#include "circle/pages/MyFriendsViewController.h"
#include "circle/pages/MyHomePageController.h"
#include "transit/pages/MyTrafficCardViewController.h"
#include "transit/CardWorker.h"
#include "transit/TransitCardClient.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMNfcosClientManager.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/RemainderViewController.h"
#include "store/WatchDataManager.h"
#include "tests/shell/AppProcess.h"
#include "tests/support/LoadedLibraries.h"
#include "tests/support/LoadedPicture.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include "activity/pages/ShareViewController.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Configuration.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/services/DesktopShareClient.h"
#include "ranking/GameCache.h"
#include "shell/InstanceLock.h"
#include "shell/OpenUrlChannel.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

struct Launched
{
    OutsideServiceFakes fakes;
    AppDelegate delegate;

    Launched()
    {
        EXPECT_TRUE(delegate.applicationDidFinishLaunching());
        EXPECT_TRUE(waitUntilAppeared(delegate.window()));
    }
    ViewController *root() const { return delegate.window()->rootViewController(); }
};

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

} // namespace

TEST(Startup, FirstLaunchWritesTheBodyDefaultsAndShowsTheWelcomePage)
{
    Launched app;
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Height), QVariant::fromValue<qint64>(170));
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Weight), QVariant::fromValue<qint64>(70));
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Sex), QVariant::fromValue<qint64>(0));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::Nickname));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));

    auto *nav = qobject_cast<NavigationController *>(app.root());
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(qobject_cast<WBViewController *>(nav->topViewController()), nullptr);
    EXPECT_TRUE(nav->topViewController()->isAppeared());
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the welcome page has no bar";
    EXPECT_EQ(app.delegate.wbTab(), nullptr);
    EXPECT_TRUE(app.delegate.window()->isVisible());
}

TEST(Startup, LoginAndRegistrationPresentANewTabShell)
{
    Launched app;
    const std::unique_ptr<ViewController> shell(PageRoutes::shared().make(PageRouteNames::LoggedInShell));
    EXPECT_NE(qobject_cast<WBTabBarController *>(shell.get()), nullptr);
}

TEST(Startup, EveryPageRouteOpensItsSubsystemsPage)
{
    Launched app;
    const struct
    {
        QString name;
        const QMetaObject *page;
    } routes[] = {
        {PageRouteNames::MyFriends, &MyFriendsViewController::staticMetaObject},
        {PageRouteNames::UserHomePage, &MyHomePageController::staticMetaObject},
        {PageRouteNames::EditMyInfo, &EditMyInfoController::staticMetaObject},
        {PageRouteNames::Rank, &RankViewController::staticMetaObject},
        {PageRouteNames::MyTrafficCard, &MyTrafficCardViewController::staticMetaObject},
        {PageRouteNames::DeviceList, &DeviceListViewController::staticMetaObject},
        {PageRouteNames::Reminders, &RemainderViewController::staticMetaObject},
        {PageRouteNames::SearchAndBind, &SearchAndBindViewController::staticMetaObject},
    };
    for (const auto &route : routes) {
        const std::unique_ptr<ViewController> page(PageRoutes::shared().make(route.name));
        ASSERT_NE(page, nullptr) << qPrintable(route.name);
        EXPECT_EQ(page->metaObject(), route.page) << qPrintable(route.name);
    }
}

TEST(Startup, AHomePageIsTheOwnOneOnlyForTheLoggedInUsersId)
{
    defaults().setInteger(10001, PreferenceKeys::UserId);
    Launched app;
    for (const auto &[userId, own] : {std::pair{"10001", true}, std::pair{"10002", false}, std::pair{"", false}}) {
        const std::unique_ptr<ViewController> page(
            PageRoutes::shared().make(PageRouteNames::UserHomePage, {{QStringLiteral("userId"), QString::fromLatin1(userId)}}));
        auto *home = qobject_cast<MyHomePageController *>(page.get());
        ASSERT_TRUE(home);
        EXPECT_EQ(home->isMyHomePage(), own) << userId;
        EXPECT_EQ(home->userID(), QString::fromLatin1(userId));
    }
}

TEST(Startup, StoredBodyValuesStayEvenWhenZero)
{
    defaults().setInteger(0, PreferenceKeys::Height);
    defaults().setInteger(82, PreferenceKeys::Weight);
    defaults().setInteger(2, PreferenceKeys::Sex);
    Launched app;
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::Height), 0);
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::Weight), 82);
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::Sex), 2);
}

TEST(Startup, AnyStoredUserIdMakesTheTabShellTheRoot)
{
    const QVariant ids[] = {QVariant::fromValue<qint64>(0), QVariant::fromValue<qint64>(10001),
                            QVariant::fromValue<qint64>(9007199254740993LL), QStringLiteral("12")};
    for (const QVariant &id : ids) {
        SCOPED_TRACE(id.toString().toStdString());
        defaults().setObject(id, PreferenceKeys::UserId);
        Launched app;
        auto *tabs = qobject_cast<WBTabBarController *>(app.root());
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(app.delegate.wbTab(), tabs);
        EXPECT_EQ(tabs->viewControllers().size(), 4);
        app.delegate.window()->deleteLater();
        TestEnvironment::processEvents();
    }
}

TEST(Startup, WithoutADeviceTheSearchOpensOverTheShellAfterItsFirstFrame)
{
    defaults().setInteger(10001, PreferenceKeys::UserId);
    OutsideServiceFakes fakes;
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    auto *home = qobject_cast<NavigationController *>(delegate.wbTab()->viewControllers().first())->topViewController();
    EXPECT_EQ(home->presentedViewController(), nullptr) << "nothing but the shell in its first frame";
    ASSERT_TRUE(waitUntilAppeared(delegate.window()));
    EXPECT_NE(qobject_cast<SearchAndBindViewController *>(home->presentedViewController()), nullptr);
}

TEST(Startup, TheShellHasFourTabsWithTheirTitlesImagesAndTint)
{
    defaults().setInteger(10001, PreferenceKeys::UserId);
    // A bound device: the Home page stays in view (without one it opens the device search).
    defaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    Launched app;
    auto *tabs = qobject_cast<WBTabBarController *>(app.root());
    ASSERT_NE(tabs, nullptr);

    const struct
    {
        const char *navigationTitle;
        const char *tabTitle;
        const char *image;
        const char *selectedImage;
    } expected[] = {
        {"今天", "首页", "homeHomeD_icon", "homeHomeT_icon"},
        {"圈子", "圈子", "homeCircleD_icon", "homeCircleT_icon"},
        {"排行榜", "排行", "homeRankD_icon", "homeRankT_icon"},
        {"我的", "我的", "homeMyD_icon", "homeMyT_icon"},
    };
    const QList<ViewController *> stacks = tabs->viewControllers();
    ASSERT_EQ(stacks.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto *nav = qobject_cast<NavigationController *>(stacks.at(i));
        ASSERT_NE(nav, nullptr);
        ASSERT_EQ(nav->viewControllers().size(), 1);
        EXPECT_EQ(nav->topViewController()->navigationItem()->title(), QString::fromUtf8(expected[i].navigationTitle));
        TabBarItem *item = nav->tabBarItem();
        EXPECT_EQ(item->title(), QString::fromUtf8(expected[i].tabTitle));
        EXPECT_EQ(item->imageName(), expected[i].image);
        EXPECT_EQ(item->selectedImageName(), expected[i].selectedImage);
        EXPECT_TRUE(item->drawsOriginalColors()) << "icons keep their own colours";
    }
    EXPECT_NE(qobject_cast<HomePageViewController *>(qobject_cast<NavigationController *>(stacks[0])->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<SocialCircleController *>(qobject_cast<NavigationController *>(stacks[1])->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<RankViewController *>(qobject_cast<NavigationController *>(stacks[2])->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<MyViewController *>(qobject_cast<NavigationController *>(stacks[3])->topViewController()), nullptr);
    EXPECT_EQ(tabs->tabBar()->tintColor(), QColor::fromRgbF(0.85f, 0.23f, 0.1f, 1.0f));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(stacks[0]->isAppeared());
    auto *home = qobject_cast<NavigationController *>(stacks[0]);
    EXPECT_EQ(home->navigationBar()->titleText(), QStringLiteral("今天"));
}

TEST(Startup, OutsideServicesStartWithTheirConfiguredCredentials)
{
    qputenv("PACELET_PUSH_APPID", "pushId");
    qputenv("PACELET_PUSH_APPKEY", "pushKey");
    qputenv("PACELET_PUSH_APPSECRET", "pushSecret");
    qputenv("PACELET_SHARE_APPKEY", "shareKey");
    qputenv("PACELET_CHAT_APPID", "chatId");
    qputenv("PACELET_CHAT_APPSECRET", "chatSecret");
    qputenv("PACELET_CRASH_APPID", "123456789");
    Launched app;
    for (const char *name : {"PACELET_PUSH_APPID", "PACELET_PUSH_APPKEY", "PACELET_PUSH_APPSECRET", "PACELET_SHARE_APPKEY",
                             "PACELET_CHAT_APPID", "PACELET_CHAT_APPSECRET", "PACELET_CRASH_APPID"})
        qunsetenv(name);

    EXPECT_EQ(app.fakes.share->calls, (QStringList{"register shareKey", "connect chatId chatSecret"}));
    EXPECT_EQ(app.fakes.push->calls, (QStringList{"start pushId pushKey pushSecret", "background 1"}))
        << "a start error is ignored";
    EXPECT_EQ(app.fakes.app->calls,
              (QStringList{"registerRemote", "registerSettings 7 ACTIONABLE/0: ACTION_ONE 取消 1 0 0, ACTION_TWO 回复 1 0 0"}));
    EXPECT_EQ(app.fakes.crash->calls, (QStringList{"install 123456789"}));
}

TEST(Startup, LifeCycleEventsReachThePushClient)
{
    Launched app;
    app.fakes.push->calls.clear();
    app.fakes.app->badge = 5;

    app.delegate.applicationDidBecomeActive();
    EXPECT_EQ(app.fakes.app->badge, 0);
    EXPECT_TRUE(app.fakes.app->calls.contains("cancelLocal"));
    EXPECT_EQ(app.fakes.push->calls.size(), 2);
    EXPECT_TRUE(app.fakes.push->calls.at(0).startsWith("start"));
    EXPECT_EQ(app.fakes.push->calls.at(1), "background 1");

    app.fakes.push->calls.clear();
    app.delegate.applicationDidEnterBackground();
    int fetchResult = -1;
    app.delegate.performFetch([&](int result) { fetchResult = result; });
    EXPECT_EQ(app.fakes.push->calls, (QStringList{"enterBackground", "resume"}));
    EXPECT_EQ(fetchResult, 0);
}

TEST(Startup, AUserIdThatIsNoNumberIsNoUser)
{
    const std::pair<QVariant, bool> cases[] = {
        {QVariant::fromValue<qint64>(0), true},
        {QVariant::fromValue<qint64>(10001), true},
        {QStringLiteral("10001"), true},
        {QStringLiteral("abc"), false},
        {QVariantMap{{"id", 1}}, false},
    };
    for (const auto &[stored, loggedIn] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        defaults().setObject(stored, PreferenceKeys::UserId);
        Launched app;
        EXPECT_EQ(app.delegate.wbTab() != nullptr, loggedIn);
    }
}

TEST(Startup, ASettingsFileOrHomeFolderThatCannotServeStopsTheLaunch)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.json");
    const QString blocked = dir.filePath("blocked");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(good, R"({"serviceHost":"http://127.0.0.1:1/"})");
    write(dir.filePath("cut.json"), R"({"serviceHost":"http://)");
    write(dir.filePath("list.json"), R"(["serviceHost"])");
    write(blocked, "a file where the home folder should be");
    struct Case
    {
        const char *label;
        QString config;
        QString home;
        QString expected;
    };
    const Case cases[] = {
        {"all well", good, {}, {}},
        {"no file named", {}, {}, {}},
        {"missing", dir.filePath("missing.json"), {}, QStringLiteral("cannot read")},
        {"malformed", dir.filePath("cut.json"), {}, QStringLiteral("not JSON")},
        {"not an object", dir.filePath("list.json"), {}, QStringLiteral("not a JSON object")},
        {"home cannot be written", good, blocked + QStringLiteral("/home"), QStringLiteral("cannot make the folder")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        qputenv("PACELET_CONFIG", c.config.toUtf8());
        Configuration::reload();
        const QString home = Sandbox::home();
        if (!c.home.isEmpty())
            Sandbox::setHome(c.home);
        const QString problem = AppDelegate::prepareToLaunch();
        Sandbox::setHome(home);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(c.expected)) << problem.toStdString();
        }
    }
    qunsetenv("PACELET_CONFIG");
}

TEST(Startup, TheAppExitsNonZeroSayingWhatIsWrong)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{");
    bad.close();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PACELET_CONFIG", bad.fileName());
    env.insert("PACELET_HOME", dir.filePath("home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(PACELET_APP_PATH), {});
    ASSERT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0);
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    EXPECT_TRUE(stderrText.contains(bad.fileName())) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains(QStringLiteral("not JSON"))) << stderrText.toStdString();
}

TEST(Startup, ADamagedPreferencesFileIsToldOnStandardErrorAndInTheLog)
{
    const QString path = Sandbox::library() + QStringLiteral("/Preferences/net.pacelet.Pacelet.json");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"UserId":{"t":"i","v":"10001"},"la)");
    file.close();
    UserDefaults::resetStandardUserDefaults();
    ASSERT_TRUE(AppDelegate::prepareToLaunch().isEmpty());
    testing::internal::CaptureStderr();
    Launched app;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    EXPECT_EQ(app.delegate.wbTab(), nullptr) << "the app starts clean";
    QFile log(WBLogSingleton::logFilePath(0));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("damaged"));
}

TEST(StartupDeathTest, AnUncaughtExceptionPrintsItsMessageThenAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AppDelegate::installTerminateHandler();
            try {
                throw std::runtime_error("the band answered nonsense");
            } catch (...) {
                std::terminate();
            }
        },
        "the band answered nonsense");
}

namespace {

// The process's umask for as long as it lives.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// The data folder at `home` (made by whoever uses it first) for as long as
// it lives, every service started afresh on it; the test's own after.
class OtherHome
{
public:
    explicit OtherHome(const QString &home)
        : m_previous(Sandbox::home())
    {
        Sandbox::setHome(home);
        restart();
    }
    ~OtherHome()
    {
        restart();
        Sandbox::setHome(m_previous);
    }

private:
    static void restart()
    {
        ServiceRegistry::resetAll();
        UserDefaults::resetStandardUserDefaults();
    }

    QString m_previous;
};

// Every entry under `root`, and `root` itself, whose mode is not owner-only,
// as "path mode".
QStringList openToOthers(const QString &root)
{
    QStringList open;
    const auto look = [&](const QString &path) {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return;
        const mode_t mode = status.st_mode & 07777;
        if (mode != (S_ISDIR(status.st_mode) ? 0700 : 0600))
            open << QStringLiteral("%1 %2").arg(QDir(root).relativeFilePath(path)).arg(mode, 4, 8, QLatin1Char('0'));
    };
    look(root);
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        look(entries.next());
    return open;
}

} // namespace

// Like a phone's sandbox, the app's data is its user's alone: every file it
// writes in its data folder is owner-only (0600), and every folder too
// (0700), the data folder and the ones it makes above it among them, under
// a desktop's usual umask: the instance lock, the preferences (the QQ token
// among them), the log, the store, the competition's cache, the share card
// and the sharing client's copy of it, and the picture cache with the
// folders it lays out.
TEST(Startup, EveryFileAndFolderTheAppWritesInItsDataFolderIsOwnerOnly)
{
    const Umask desktops(022);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("data/Pacelet"));
    const OtherHome other(home);
    InstanceLock lock(home);
    ASSERT_EQ(lock.take(), InstanceLock::Outcome::Held);
    ASSERT_TRUE(AppDelegate::prepareToLaunch().isEmpty());
    defaults().setInteger(10001, PreferenceKeys::UserId);
    defaults().setObject(QStringLiteral("QQTOKEN"), PreferenceKeys::QQAcessToken);
    ASSERT_TRUE(defaults().synchronize());
    WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral(" launched \n"));
    WBLogSingleton::sharedSingleTon().flush();
    WatchDataManager::sharedInstanse().getTotoalDays(); // opens the store

    ASSERT_TRUE(GameCache::writeGame(QJsonObject{{"data", QJsonArray{QJsonObject{{"GameId", 7}}}}}));
    ASSERT_TRUE(GameCache::writeAward(QJsonObject{{"RetCode", 0}}));
    {
        OutsideServiceFakes fakes;
        ShareViewController card;
        card.loadViewIfNeeded();
        card.wxfunc();
        ASSERT_EQ(fakes.share->shared.size(), 1);
        ASSERT_TRUE(DesktopShareClient().shareContent(fakes.share->shared.first(), ShareClient::Scene::ChatFriend));
    }
    // The card as the host's picture, for the picture cache.
    QFile capture(QDir(Sandbox::documents()).filePath(ShareViewController::kCaptureName));
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    ServiceHostSim host;
    ASSERT_TRUE(host.listen());
    host.state().files.insert(QStringLiteral("header/10001_header_1.png"), capture.readAll());
    ASSERT_FALSE(loadedPicture(QUrl(host.urlFor(QStringLiteral("header/10001_header_1.png")))).isNull());

    QStringList written; // relative to the home folder
    QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        written << QDir(home).relativeFilePath(files.next());
    const QString preferences = QStringLiteral("Library/Preferences/net.pacelet.Pacelet.json");
    for (const QString &name : {InstanceLock::kFileName, "Documents/" + GameCache::kGameFile,
                                "Documents/" + GameCache::kAwardFile, "Documents/" + ShareViewController::kCaptureName,
                                QDir(home).relativeFilePath(WatchDataManager::storePath()), preferences,
                                QDir(home).relativeFilePath(WBLogSingleton::logFilePath(10001))})
        EXPECT_TRUE(written.contains(name)) << name.toStdString();
    EXPECT_EQ(written.filter(QStringLiteral("tmp/shared/friend-")).size(), 1) << "the sharing client's copy";
    EXPECT_FALSE(written.filter(QStringLiteral("Library/Caches/images/")).isEmpty()) << "the cached picture";
    // The folder made above the data folder, the data folder and all in it.
    const QStringList open = openToOthers(dir.filePath(QStringLiteral("data")));
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Starts the app in `home` and waits until it listens for a second start,
// which it does once its first frame shows: it runs its event loop.
testing::AssertionResult startAndAwaitListening(QProcess &app, const QString &home)
{
    startApp(app, home);
    QString why;
    const bool running = TestEnvironment::waitUntil([&] {
        return app.state() == QProcess::NotRunning || OpenUrlChannel::handToRunningInstance(QUrl(), &why);
    }, 60000);
    if (running && app.state() == QProcess::Running)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the app did not come to listen: " << why.toStdString();
}

// Waits for an app that was told to quit to end: normally (not by a signal
// itself), with exit code 0 and the data folder's lock let go.
void expectTheAppToEndInOrder(QProcess &app, const QString &home, const char *notBySignal)
{
    const bool ended = app.waitForFinished(30000);
    if (!ended)
        app.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << notBySignal;
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(InstanceLock::kFileName))) << "quit in order";
}

// Sends `signal` to a running app: it ends as closing its window does. The
// event loop quits and the work done at quit runs, down to the data folder's
// lock being let go, the preferences hold what the run wrote, and the
// process ends normally. (That the quit writes the user log's held lines is
// seen in a start of its own, WBLogSingletonQuit, where lines are held on
// purpose.)
void expectTheAppToQuitInOrderOn(int signal)
{
    QTemporaryDir home;
    const QString ownHome = Sandbox::home();
    Sandbox::setHome(home.path());
    QProcess app;
    // Whatever this test's runner ignores, the app starts with every ending
    // signal at its default, as from a desktop or a terminal.
    app.setChildProcessModifier([] {
        for (const int ending : {SIGTERM, SIGINT, SIGHUP})
            std::signal(ending, SIG_DFL);
    });
    const testing::AssertionResult listening = startAndAwaitListening(app, home.path());
    Sandbox::setHome(ownHome);
    ASSERT_TRUE(listening);
    ASSERT_TRUE(QFileInfo::exists(QDir(home.path()).filePath(InstanceLock::kFileName)));

    ASSERT_EQ(::kill(pid_t(app.processId()), signal), 0);
    expectTheAppToEndInOrder(app, home.path(), "ended by the signal itself");
    if (testing::Test::HasFatalFailure())
        return;
    QFile preferences(QDir(home.path()).filePath(QStringLiteral("Library/Preferences/net.pacelet.Pacelet.json")));
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(preferences.readAll()).object();
    EXPECT_EQ(saved.value(PreferenceKeys::Height).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("170"))
        << "the first launch's body values";
}

} // namespace

// SIGTERM: a session that ends, a service manager that stops the app.
TEST(Startup, SigtermQuitsTheAppInOrder)
{
    expectTheAppToQuitInOrderOn(SIGTERM);
}

// SIGINT (Ctrl+C in the app's terminal) and SIGHUP (that terminal closed)
// end the app as SIGTERM does.
TEST(Startup, SigintAndSighupQuitTheAppAsSigtermDoes)
{
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        expectTheAppToQuitInOrderOn(signal);
    }
}

namespace {

// Whether `signal` is in the mask `field` ("SigIgn": ignored, "SigCgt":
// caught) that the kernel shows for process `pid`.
bool inSignalMask(qint64 pid, const char *field, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().toULongLong(nullptr, 16) & (quint64(1) << (signal - 1));
    }
    return false;
}

// Writes into `folder` the card client's configuration and keys of a card
// platform that has ended: every connection to the address it names is
// refused.
bool writeRefusingCardPlatform(const QString &folder)
{
    QProcess platform;
    platform.start(QStringLiteral(PACELET_CARDPLATFORM_SIM_PATH),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--make-config"), folder});
    const bool listened = platform.waitForReadyRead(30000)
                          && platform.readLine().startsWith("pacelet-cardplatform-sim listening on");
    platform.kill();
    platform.waitForFinished();
    return listened;
}

} // namespace

// A signal the app was started with ignored (SIGHUP under nohup, SIGINT in a
// script's background job) stays ignored while it runs, and neither ends
// nor quits it; a signal it was started with at its default still quits it
// in order.
TEST(Startup, ASignalTheAppWasStartedWithIgnoredStaysIgnored)
{
    QTemporaryDir home;
    const QString ownHome = Sandbox::home();
    Sandbox::setHome(home.path());
    QProcess app;
    app.setChildProcessModifier([] {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
    });
    const testing::AssertionResult listening = startAndAwaitListening(app, home.path());
    Sandbox::setHome(ownHome);
    ASSERT_TRUE(listening);

    const qint64 pid = app.processId();
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_TRUE(inSignalMask(pid, "SigIgn", signal));
        EXPECT_FALSE(inSignalMask(pid, "SigCgt", signal));
        ASSERT_EQ(::kill(pid_t(pid), signal), 0);
    }
    EXPECT_TRUE(inSignalMask(pid, "SigCgt", SIGTERM));
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    expectTheAppToEndInOrder(app, home.path(), "ended by neither ignored signal");
}

// The app quits while a card block waits between its attempts to reach a
// card platform that refuses (a top-up that keeps trying to start): the quit
// does not wait for the next attempt, due 20 s on; the block has ended by
// the time the quit's work is done. The app quits in a fresh start of this
// program: a quit runs every slot of the program's objects.
TEST(StartupQuit, AQuitEndsACardBlockWaitingForAPlatformThatRefuses)
{
    QTemporaryDir platform;
    ASSERT_TRUE(writeRefusingCardPlatform(platform.path()));
    qputenv("PACELET_CARDCLIENT_CONFIGFILE", QDir(platform.path()).filePath("business_cipher.xml").toUtf8());
    qputenv("PACELET_CARDCLIENT_KEYFILE", QDir(platform.path()).filePath("cardclient_keys.txt").toUtf8());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The test's own listeners are silent here: a sandbox of its own.
            QTemporaryDir home;
            Sandbox::setHome(home.path());
            UserDefaults::resetStandardUserDefaults();
            Configuration::reload();
            OutsideServiceFakes fakes;
            AppDelegate delegate;
            delegate.followApplicationState();
            const bool launched = delegate.applicationDidFinishLaunching();
            QObject page;
            std::atomic_bool started = false;
            CardWorker::sharedInstance().run(&page, [&started] {
                started = true;
                try {
                    TransitCardClient::prepared().loginWithUserName("5e1d0001", "pw");
                } catch (const FMBusinessException &) {
                }
            });
            const bool waiting = TestEnvironment::waitUntil([&] { return started.load(); });
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
            const bool ended = CardWorker::sharedInstance().isIdle();
            std::fprintf(stderr, "launched: %d; the block started: %d; it ended by the quit's end: %d\n", launched,
                         waiting, ended);
            std::fflush(stderr);
            home.remove();
            std::_Exit(launched && waiting && ended ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    qunsetenv("PACELET_CARDCLIENT_CONFIGFILE");
    qunsetenv("PACELET_CARDCLIENT_KEYFILE");
}

// What the first page does not need waits for the first frame: the region
// table is stored after it, the store's check starts after it, and neither
// the camera's module, Qt Bluetooth nor the code reader's library is loaded
// at all.
namespace {

void expectTheFirstFrameWaitsForNoRegionTableAndNoCamera()
{
    OutsideServiceFakes fakes;
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_FALSE(defaults().contains(PreferenceKeys::ProvinceArr));
    EXPECT_FALSE(FirstFrameGate::shared().isOpen());
    ASSERT_TRUE(waitUntilAppeared(delegate.window()));
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().contains(PreferenceKeys::ProvinceArr); }));
    EXPECT_TRUE(FirstFrameGate::shared().isOpen());
    EXPECT_TRUE(defaults().contains(PreferenceKeys::Area));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libQt6Multimedia")));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libzbar")));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libQt6Bluetooth")));
    // The card client and what it uses wait for the transit pages.
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("pacelet_cardclient_module")));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libcrypto")));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libtinyxml")));
}

} // namespace

TEST(Startup, TheWelcomePagesFirstFrameWaitsForNoRegionTableAndNoCamera)
{
    expectTheFirstFrameWaitsForNoRegionTableAndNoCamera();
}

TEST(Startup, TheShellsFirstFrameWaitsForNoRegionTableAndNoCamera)
{
    defaults().setInteger(10001, PreferenceKeys::UserId);
    expectTheFirstFrameWaitsForNoRegionTableAndNoCamera();
}

// The network's module (and Qt Network with it) is not loaded for the first
// frame: the Home page's ask for the week's ranks goes out once the frame is
// shown. Looked at in a fresh start of this program: a module stays loaded
// for its process, and an earlier test may have used the network.
TEST(StartupNetwork, TheFirstFrameIsShownBeforeTheNetworkIsLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The test's own listeners are silent here: a sandbox of its own.
            QTemporaryDir home;
            Sandbox::setHome(home.path());
            UserDefaults::resetStandardUserDefaults();
            const QString module = QStringLiteral("pacelet_net_qt");
            const bool loadedAtStart = isLibraryLoaded(module);
            // A returning user with a band: Home stays, and asks for the ranks.
            defaults().setInteger(10001, PreferenceKeys::UserId);
            defaults().setObject(QStringLiteral("F4:A1:B2:C3:D4:E5"), PreferenceKeys::LastWatch);
            OutsideServiceFakes fakes;
            AppDelegate delegate;
            const bool launched = delegate.applicationDidFinishLaunching();
            std::optional<bool> loadedAtTheFrame;
            QObject::connect(delegate.window(), &AppWindow::firstFramePainted, &delegate,
                             [&] { loadedAtTheFrame = isLibraryLoaded(module); }, Qt::SingleShotConnection);
            const bool framed = TestEnvironment::waitUntil([&] { return loadedAtTheFrame.has_value(); });
            const bool loadedAfter = TestEnvironment::waitUntil([&] { return isLibraryLoaded(module); });
            std::fprintf(stderr, "loaded at the start: %d; launched: %d; loaded at the first frame: %s; after it: %d\n",
                         loadedAtStart, launched, framed ? (*loadedAtTheFrame ? "1" : "0") : "no frame", loadedAfter);
            std::fflush(stderr);
            home.remove();
            std::_Exit(!loadedAtStart && launched && framed && !*loadedAtTheFrame && loadedAfter ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
