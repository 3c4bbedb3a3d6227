#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "shell/AppDelegate.h"
#include "shell/InstanceLock.h"
#include "shell/OpenUrlChannel.h"
#include "shell/TerminationSignal.h"
#include "tests/shell/AppProcess.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

const QDateTime kEarlierExpiry(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);

struct Launched
{
    OutsideServiceFakes fakes;
    AppDelegate delegate;

    Launched() { EXPECT_TRUE(delegate.applicationDidFinishLaunching()); }

    QStringList alertTitles() const
    {
        QStringList titles;
        for (AlertView *alert : delegate.window()->findChildren<AlertView *>())
            titles << alert->title();
        return titles;
    }
};

TEST(UrlCallbacks, QQAnswersAndChatCallbacksGoWhereTheyBelong)
{
    const QString withToken = QStringLiteral("tencent1104567890://qzapp/mqzone/0?accesstoken=ABCD&openid=OPEN1&expires=1700000000");
    const struct
    {
        const char *name;
        QString url;
        bool loggedIn;
        bool pending;
        bool answer;
        QVariant sync, token, openId;
        QDateTime expiry;
        bool alert;
    } cases[] = {
        {"token, logged in", withToken, true, true, true, 1, "ABCD", "OPEN1",
         QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), false},
        {"token, logged out", withToken, false, true, true, 1, "ABCD", "OPEN1",
         QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), true},
        {"no accesstoken", QStringLiteral("tencent1104567890://qzapp/mqzone/0?openid=OPEN1"), false, true, true, 1, {}, {},
         kEarlierExpiry, false},
        {"two pieces", QStringLiteral("tencent1104567890://qzapp?accesstoken=ABCD&openid=OPEN1"), true, true, true, 1,
         "ABCD", "OPEN1", kEarlierExpiry, false},
        {"empty pieces", QStringLiteral("tencent1104567890://qzapp?accesstoken=&openid=&expires="), true, true, true, 1, {}, {},
         kEarlierExpiry, false},
        {"no pieces after the first 20 characters", QStringLiteral("tencent1104567890://"), true, true, true, 1, {}, {},
         kEarlierExpiry, false},
        {"expiry 0", QStringLiteral("tencent1104567890://qzapp?accesstoken=ABCD&openid=OPEN1&expires=0"), true, true, true,
         1, "ABCD", "OPEN1", QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), false},
        {"expiry not a number", QStringLiteral("tencent1104567890://qzapp?accesstoken=ABCD&openid=OPEN1&expires=soon"), true,
         true, true, 1, "ABCD", "OPEN1", kEarlierExpiry, false},
        {"no authorisation pending", withToken, true, false, false, {}, {}, {}, kEarlierExpiry, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removePersistentDomain();
        if (c.loggedIn)
            defaults().setInteger(10001, PreferenceKeys::UserId);
        defaults().setObject(kEarlierExpiry, PreferenceKeys::QQExperiendDate);
        Launched app;
        app.fakes.qq->pending = c.pending;

        EXPECT_EQ(app.delegate.openURL(QUrl(c.url), QStringLiteral("com.tencent.mqq"), QVariant()), c.answer);
        EXPECT_EQ(defaults().objectForKey(PreferenceKeys::SyncQQOpend), c.sync.isValid() ? QVariant::fromValue<qint64>(1) : QVariant());
        EXPECT_EQ(defaults().objectForKey(PreferenceKeys::QQAcessToken), c.token);
        EXPECT_EQ(defaults().objectForKey(PreferenceKeys::QQOpenid), c.openId);
        EXPECT_EQ(defaults().objectForKey(PreferenceKeys::QQExperiendDate).toDateTime(), c.expiry);
        EXPECT_EQ(app.alertTitles(), c.alert ? QStringList{"登录后即可完成QQ健康绑定"} : QStringList());
        EXPECT_EQ(app.fakes.qq->handled, c.pending ? QStringList{QUrl(c.url).toString()} : QStringList());
        EXPECT_TRUE(app.fakes.share->calls.filter("open").isEmpty());
        app.delegate.window()->deleteLater();
        TestEnvironment::processEvents();
    }
}

TEST(UrlCallbacks, AnAnswerNobodyAskedForIsLoggedWithoutItsToken)
{
    defaults().setInteger(10001, PreferenceKeys::UserId);
    Launched app;
    EXPECT_FALSE(app.delegate.openURL(QUrl("tencent1104567890://qzapp?accesstoken=SECRET1&openid=O&expires=1"), {}, {}));
    QFile log(WBLogSingleton::logFilePath(10001));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    EXPECT_TRUE(written.contains("QQ")) << written.constData();
    EXPECT_FALSE(written.contains("SECRET1"));
}

TEST(UrlCallbacks, OtherUrlsGoToTheSharingClient)
{
    Launched app;
    app.fakes.qq->pending = true;
    EXPECT_TRUE(app.delegate.openURL(QUrl("wx0123456789abcdef://oauth?code=1&state=2"), QStringLiteral("com.tencent.xin"), {}));
    EXPECT_EQ(app.fakes.share->calls.filter("open"), QStringList{"open wx0123456789abcdef://oauth?code=1&state=2"});
    EXPECT_TRUE(app.fakes.qq->handled.isEmpty());
    EXPECT_FALSE(defaults().contains(PreferenceKeys::SyncQQOpend));
}

TEST(UrlCallbacks, TheOlderEntryOnlyAsksTheClientsAndStoresNothing)
{
    Launched app;
    app.fakes.qq->pending = true;
    EXPECT_TRUE(app.delegate.handleOpenURL(QUrl("tencent1104567890://qzapp?accesstoken=ABCD&openid=O&expires=1")));
    EXPECT_EQ(app.fakes.qq->handled.size(), 1);
    EXPECT_TRUE(app.delegate.handleOpenURL(QUrl("wx0123456789abcdef://pay")));
    EXPECT_EQ(app.fakes.share->calls.filter("open").size(), 1);
    EXPECT_TRUE(defaults().dictionaryRepresentation().keys().filter("QQ").isEmpty());
    EXPECT_FALSE(defaults().contains(PreferenceKeys::SyncQQOpend));
}

TEST(UrlCallbacks, OpenUrlTakesOnlyTheTwoCallbackSchemes)
{
    qputenv("PACELET_CHAT_APPID", "wx0123456789abcdef");
    const std::pair<const char *, bool> cases[] = {
        {"tencent1104567890://qzapp?accesstoken=A", true},
        {"wx0123456789abcdef://oauth?code=1", true},
        {"wx0000000000000000://oauth?code=1", false},
        {"https://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"not a url at all", false},
    };
    for (const auto &[url, accepted] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(OpenUrlChannel::accepts(QUrl(QString::fromUtf8(url))), accepted);
    }
    qunsetenv("PACELET_CHAT_APPID");
}

TEST(UrlCallbacks, ARunningInstanceReceivesUrlsFromALaterStart)
{
    QList<QUrl> received;
    OpenUrlChannel channel;
    ASSERT_TRUE(channel.listen([&](const QUrl &url) { received << url; }));
    OpenUrlChannel second;
    EXPECT_FALSE(second.listen([](const QUrl &) {})) << "one instance per home folder";

    // The later start blocks on its socket; the running one keeps its event loop.
    const auto sendLater = [](const QString &url) {
        return std::async(std::launch::async, [url] { return OpenUrlChannel::sendToRunningInstance(QUrl(url)); });
    };
    auto taken = sendLater(QStringLiteral("tencent1104567890://qzapp?accesstoken=A"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return taken.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(taken.get());
    auto refused = sendLater(QStringLiteral("https://example.com/"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_FALSE(refused.get());
    EXPECT_EQ(received, QList<QUrl>{QUrl("tencent1104567890://qzapp?accesstoken=A")});
}

// Sets XDG_RUNTIME_DIR for one scope and puts the test run's back.
struct RuntimeFolder
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    explicit RuntimeFolder(const QString &path)
    {
        if (path.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", path.toUtf8());
    }
    ~RuntimeFolder()
    {
        if (wasSet)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
};

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The callback URL carries the QQ token: its socket lives in a folder of the
// user's alone (the runtime folder when it is private, else the app's home
// folder), never under a name in the shared temporary folder.
TEST(UrlCallbacks, TheChannelListensInAFolderOfTheUsersAlone)
{
    QTemporaryDir dir;
    const QString privateRuntime = dir.filePath(QStringLiteral("run"));
    const QString sharedRuntime = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(privateRuntime) && QDir().mkdir(sharedRuntime));
    QFile::setPermissions(privateRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(sharedRuntime, QFileDevice::Permissions(0x7777));
    const struct
    {
        const char *name;
        QString runtime;
        QString folder;
    } cases[] = {
        {"a private runtime folder", privateRuntime, privateRuntime},
        {"a runtime folder open to others", sharedRuntime, Sandbox::home()},
        {"a relative runtime folder", QStringLiteral("run"), Sandbox::home()},
        {"no runtime folder", QString(), Sandbox::home()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeFolder runtime(c.runtime);
        const QString name = OpenUrlChannel::serverName();
        EXPECT_EQ(QFileInfo(name).absolutePath(), c.folder);
        OpenUrlChannel channel;
        ASSERT_TRUE(channel.listen([](const QUrl &) {})) << channel.errorString().toStdString();
        EXPECT_TRUE(QFileInfo::exists(name));
        EXPECT_EQ(QFileInfo(name).permissions() & kOthers, QFileDevice::Permissions());
        EXPECT_EQ(QFileInfo(c.folder).permissions() & kOthers, QFileDevice::Permissions());
    }
}

// Each side checks that the other runs as this user before a URL goes over:
// the app hears no other user's start, and a start hands its URL to no
// other user's listener.
TEST(UrlCallbacks, APeerOfAnotherUserGetsNoUrl)
{
    EXPECT_EQ(OpenUrlChannel::peerOwner(-1), std::nullopt);
    const uint other = OpenUrlChannel::currentUser() + 1;
    const QUrl url(QStringLiteral("tencent1104567890://qzapp?accesstoken=A"));
    const auto sendLater = [url](uint trusted) {
        return std::async(std::launch::async, [url, trusted] {
            return OpenUrlChannel::sendToRunningInstance(url, OpenUrlChannel::kSendTimeoutMs, trusted);
        });
    };
    const auto answered = [](std::future<bool> &sent) {
        return TestEnvironment::waitUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    };
    QList<QUrl> received;
    OpenUrlChannel channel;
    ASSERT_TRUE(channel.listen([&](const QUrl &taken) { received << taken; }));

    auto toAnotherUsersListener = sendLater(other);
    ASSERT_TRUE(answered(toAnotherUsersListener));
    EXPECT_FALSE(toAnotherUsersListener.get());

    channel.setTrustedOwner(other);
    auto fromAnotherUser = sendLater(OpenUrlChannel::currentUser());
    ASSERT_TRUE(answered(fromAnotherUser));
    EXPECT_FALSE(fromAnotherUser.get());
    EXPECT_TRUE(received.isEmpty());

    channel.setTrustedOwner(OpenUrlChannel::currentUser());
    auto ownUser = sendLater(OpenUrlChannel::currentUser());
    ASSERT_TRUE(answered(ownUser));
    EXPECT_TRUE(ownUser.get());
    EXPECT_EQ(received, QList<QUrl>{url});
}

// An app that cannot open its channel says so: URLs from later starts would
// otherwise vanish without a word.
TEST(UrlCallbacks, AChannelThatCannotOpenIsToldOnStandardError)
{
    QTemporaryDir dir;
    // A private runtime folder whose path is too long for a local socket.
    const QString runtime = dir.filePath(QString(120, QLatin1Char('r')));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("PACELET_HOME", dir.filePath("home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("PACELET_CONFIG");
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(PACELET_APP_PATH), {});
    QByteArray err;
    const bool told = TestEnvironment::waitUntil([&] {
        err += app.readAllStandardError();
        return err.contains("callback URLs") || app.state() == QProcess::NotRunning;
    }, 60000);
    app.kill();
    app.waitForFinished();
    EXPECT_TRUE(told);
    EXPECT_TRUE(err.contains("callback URLs from later starts will not reach this instance")) << err.constData();
    EXPECT_TRUE(err.contains(runtime.toUtf8())) << err.constData();
}

// Two apps on one data folder would each write back their own preferences:
// a later start hands over to the running app and leaves.
TEST(UrlCallbacks, ALaterStartOnTheSameDataFolderRaisesTheRunningAppAndExits)
{
    QTemporaryDir home;
    const QString ownHome = Sandbox::home();
    Sandbox::setHome(home.path());
    QProcess first;
    startApp(first, home.path());
    // The running app listens once its first frame shows.
    QString why;
    const bool listening = TestEnvironment::waitUntil([&] {
        return first.state() == QProcess::NotRunning || OpenUrlChannel::handToRunningInstance(QUrl(), &why);
    }, 60000);
    ASSERT_TRUE(listening && first.state() == QProcess::Running) << why.toStdString();

    QProcess second;
    startApp(second, home.path());
    const bool ended = second.waitForFinished(30000);
    EXPECT_TRUE(ended) << "a second app ran on the same data folder";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
    first.kill();
    first.waitForFinished();
    Sandbox::setHome(ownHome);
}

// A running app that cannot be reached (here a lock holder that does not
// listen): the start says why and exits before it touches the data.
TEST(UrlCallbacks, AStartThatCannotReachTheRunningAppSaysWhyAndLeavesTheDataAlone)
{
    QTemporaryDir home;
    InstanceLock running(home.path());
    ASSERT_EQ(running.take(), InstanceLock::Outcome::Held);
    QProcess app;
    startApp(app, home.path());
    const bool ended = app.waitForFinished(30000);
    if (!ended)
        app.kill();
    ASSERT_TRUE(ended) << "it ran beside the app that holds the folder";
    EXPECT_NE(app.exitCode(), 0);
    const QByteArray err = app.readAllStandardError();
    EXPECT_TRUE(err.contains("cannot be reached")) << err.constData();
    EXPECT_TRUE(err.contains(home.path().toUtf8())) << err.constData();
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{InstanceLock::kFileName})
        << "no store, preferences or log were made";
}

// A later start while the app on the same data folder quits (it holds the
// folder and no longer listens): the start says that it waits, and once the
// folder is let go it starts as the one app on it.
TEST(UrlCallbacks, AStartWhileTheRunningAppQuitsWaitsForItAndThenStarts)
{
    QTemporaryDir home;
    auto quitting = std::make_unique<InstanceLock>(home.path());
    ASSERT_EQ(quitting->take(), InstanceLock::Outcome::Held);
    QProcess app;
    startApp(app, home.path());
    QByteArray err;
    const bool told = TestEnvironment::waitUntil([&] {
        err += app.readAllStandardError();
        return err.contains("waiting") || app.state() == QProcess::NotRunning;
    }, 30000);
    ASSERT_TRUE(told && app.state() == QProcess::Running) << err.constData();
    EXPECT_TRUE(err.contains(home.path().toUtf8())) << err.constData();

    quitting.reset();
    const QString ownHome = Sandbox::home();
    Sandbox::setHome(home.path());
    QString why;
    const bool started = TestEnvironment::waitUntil([&] {
        return app.state() == QProcess::NotRunning || OpenUrlChannel::handToRunningInstance(QUrl(), &why);
    }, 60000);
    Sandbox::setHome(ownHome);
    ASSERT_TRUE(started && app.state() == QProcess::Running)
        << why.toStdString() << app.readAllStandardError().constData();
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().constData();
}

// Asks the app listening for this data folder to raise its window from
// another thread, serving this thread's events meanwhile: whether it was
// taken.
bool raiseAskedFromAnotherThread()
{
    std::atomic_bool answered = false;
    bool taken = false;
    std::thread later([&] {
        QString why;
        taken = OpenUrlChannel::handToRunningInstance(QUrl(), &why);
        answered = true;
    });
    TestEnvironment::waitUntil([&] { return answered.load(); }, 20000);
    later.join();
    return taken;
}

// An app that quits answers no later start: from the start of the work done
// at quit, which serves events for a while, nothing listens, so a later
// start waits for the folder instead of handing over to an app that is
// going. The app quits in a fresh start of this program.
TEST(UrlCallbacksQuit, AQuittingAppNoLongerAnswersALaterStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir home;
            Sandbox::setHome(home.path());
            OpenUrlChannel channel;
            channel.setRaiseHandler([] {});
            const bool listening = channel.listen([](const QUrl &) {});
            const bool takenBefore = raiseAskedFromAnotherThread();
            // The work done at quit is connected after the channel, as the app's is.
            std::optional<bool> takenAtQuit;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             [&] { takenAtQuit = raiseAskedFromAnotherThread(); });
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
            std::fprintf(stderr, "listening: %d; taken before the quit: %d; at the quit: %s\n", listening, takenBefore,
                         takenAtQuit ? (*takenAtQuit ? "1" : "0") : "not asked");
            std::fflush(stderr);
            home.remove();
            std::_Exit(listening && takenBefore && takenAtQuit == false ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The two ways a quit is asked, each through its own path: SIGTERM reaches
// the app's signal handler, whose quit stops the listening as it is asked
// (before the event loop ends); closing the last window does as Qt closes
// it. Each runs in a fresh start of this program, which it quits.
TEST(UrlCallbacksQuit, ASignalOrTheWindowClosedStopsTheListeningAsTheQuitIsAsked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto quitBy = [](bool signal) {
        QTemporaryDir home;
        Sandbox::setHome(home.path());
        TerminationSignal termination;
        const bool installed = termination.install();
        OpenUrlChannel channel;
        channel.followQuitOf(termination);
        channel.setRaiseHandler([] {});
        const bool listening = channel.listen([](const QUrl &) {});
        const bool takenBefore = raiseAskedFromAnotherThread();
        // Heard after the channel's own slots, while the quit is asked.
        std::optional<bool> takenAsAsked;
        const auto ask = [&] { takenAsAsked = raiseAskedFromAnotherThread(); };
        QWidget window;
        if (signal) {
            QObject::connect(&termination, &TerminationSignal::quitting, ask);
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        } else {
            QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, ask);
            window.show();
            QTimer::singleShot(0, &window, &QWidget::close);
        }
        QCoreApplication::exec();
        std::fprintf(stderr, "installed: %d; listening: %d; taken before: %d; as the quit was asked: %s\n", installed,
                     listening, takenBefore, takenAsAsked ? (*takenAsAsked ? "1" : "0") : "not asked");
        std::fflush(stderr);
        home.remove();
        std::_Exit(installed && listening && takenBefore && takenAsAsked == false ? 0 : 1);
    };
    EXPECT_EXIT(quitBy(true), testing::ExitedWithCode(0), "") << "SIGTERM";
    EXPECT_EXIT(quitBy(false), testing::ExitedWithCode(0), "") << "the window closed";
}

TEST(UrlCallbacks, WithoutARunningInstanceNothingTakesTheUrl)
{
    EXPECT_FALSE(OpenUrlChannel::sendToRunningInstance(QUrl("tencent1104567890://qzapp"), 200));
}

} // namespace

// The quit starts before the work done at quit: a closed window or a signal
// stops the listening at once, and a first frame that comes only during the
// quit starts none, so a later start is never handed to an app that goes.
TEST(UrlCallbacks, AnAppThatStartsToQuitListensNoMore)
{
    OpenUrlChannel closing;
    closing.setRaiseHandler([] {});
    ASSERT_TRUE(closing.listen([](const QUrl &) {}));
    ASSERT_TRUE(raiseAskedFromAnotherThread());
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_NE(gui, nullptr);
    emit gui->lastWindowClosed();
    EXPECT_FALSE(raiseAskedFromAnotherThread()) << "a raise taken after the window closed";

    OpenUrlChannel late;
    late.setRaiseHandler([] {});
    late.stopListening();
    EXPECT_FALSE(late.listen([](const QUrl &) {}));
    EXPECT_TRUE(late.errorString().isEmpty()) << qPrintable(late.errorString());
    EXPECT_FALSE(raiseAskedFromAnotherThread()) << "a channel that began listening during the quit";
}
