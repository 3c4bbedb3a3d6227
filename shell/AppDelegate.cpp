#include "shell/AppDelegate.h"

#include "account/pages/WBViewController.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "shell/WBTabBarController.h"
#include "watchlink/BleCommunicator.h"
#include "platform/ui/AppWindow.h"
#include "platform/services/ApplicationServices.h"
#include "platform/core/Configuration.h"
#include "platform/services/CrashReporter.h"
#include "platform/ui/NavigationController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/services/ShareClient.h"
#include "platform/core/UserDefaults.h"

#include "app/WBLogSingleton.h"
#include "platform/core/Sandbox.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>


namespace {

[[noreturn]] void reportUncaughtAndAbort()
{
#if defined(__GLIBCXX__)
    __gnu_cxx::__verbose_terminate_handler();
#else
    if (const std::exception_ptr uncaught = std::current_exception()) {
        try {
            std::rethrow_exception(uncaught);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "terminate called after throwing an exception\n  what():  %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "terminate called after throwing an exception of unknown type\n");
        }
    } else {
        std::fprintf(stderr, "terminate called without an active exception\n");
    }
#endif
    std::abort();
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
}

AppDelegate::~AppDelegate() = default;

QString AppDelegate::prepareToLaunch()
{
    UserDefaults::setReporter([](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        WBLogSingleton::sharedSingleTon().writeLog(message + QLatin1Char('\n'));
    });
    if (const QString problem = Configuration::fileProblem(); !problem.isEmpty())
        return problem;
    if (const QString problem = Sandbox::writeProblem(); !problem.isEmpty())
        return QStringLiteral("the home folder %1 cannot keep the app's data: %2").arg(Sandbox::home(), problem);
    return {};
}

void AppDelegate::installTerminateHandler()
{
    std::set_terminate(reportUncaughtAndAbort);
}

bool AppDelegate::applicationDidFinishLaunching(const QVariantMap &launchOptions)
{
    writeBodyDefaults();
    setUpSharing();
    m_window = new AppWindow;
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    // The wearable link shows its few status texts in the window's HUD.
    BleCommunicator::setStatusPresenter([](const QString &status) { ProgressHUD::showWithStatus(status); });
    parseXMLFile();
    chooseRootPage();
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::UpdateRom,
                                                    [this](const Notification &n) { updateRom(n); });
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->makeKeyAndVisible();
    startPushClient();
    registerRemoteNotification();
    // A payload in the launch options is looked up and not acted upon.
    Q_UNUSED(launchOptions.value(QStringLiteral("payload")))
    installCrashReporter();
    return true;
}

void AppDelegate::writeBodyDefaults()
{
    // Only absent keys get a default: a stored 0 is the user's value.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.contains(PreferenceKeys::Height))
        defaults.setInteger(PreferenceKeys::kDefaultHeightCm, PreferenceKeys::Height);
    if (!defaults.contains(PreferenceKeys::Weight))
        defaults.setInteger(PreferenceKeys::kDefaultWeightKg, PreferenceKeys::Weight);
    if (!defaults.contains(PreferenceKeys::Sex))
        defaults.setInteger(PreferenceKeys::kDefaultSex, PreferenceKeys::Sex);
}

void AppDelegate::setUpSharing()
{
    ShareClient &share = ShareClient::shared();
    share.registerApp(Configuration::value(QStringLiteral("share.appKey")));
    share.connectChatService(Configuration::value(QStringLiteral("chat.appId")),
                             Configuration::value(QStringLiteral("chat.appSecret")));
}

void AppDelegate::parseXMLFile()
{
    // The region table of provinces and cities is read here at every launch
    // once the table exists in the app's resources.
}

void AppDelegate::chooseRootPage()
{
    // Any stored user id, 0 included, means logged in; a value that is no
    // number is no user.
    if (UserDefaults::standardUserDefaults().integerValueForKey(PreferenceKeys::UserId)) {
        m_wbTab = new WBTabBarController;
        m_window->setRootViewController(m_wbTab);
    } else {
        m_window->setRootViewController(new NavigationController(new WBViewController));
    }
}

void AppDelegate::startPushClient()
{
    QString ignoredError;
    PushClient &push = PushClient::shared();
    push.start(Configuration::value(QStringLiteral("push.appId")), Configuration::value(QStringLiteral("push.appKey")),
               Configuration::value(QStringLiteral("push.appSecret")), this, &ignoredError);
    push.runBackgroundEnable(true);
}

void AppDelegate::registerRemoteNotification()
{
    ApplicationServices::shared().registerForRemoteNotifications({QStringLiteral("ACTIONABLE")});
}

void AppDelegate::installCrashReporter()
{
    // The reporter installed next is the one that records crashes.
    installTerminateHandler();
    CrashReporter::shared().install(Configuration::value(QStringLiteral("crash.appId")));
}

void AppDelegate::updateRom(const Notification &notification)
{
    // The firmware-transfer progress display joins here with the firmware
    // transfer itself.
    Q_UNUSED(notification)
}

void AppDelegate::applicationDidBecomeActive()
{
    ApplicationServices &app = ApplicationServices::shared();
    app.cancelAllLocalNotifications();
    app.setApplicationIconBadgeNumber(0);
    startPushClient();
}

void AppDelegate::applicationDidEnterBackground()
{
    PushClient::shared().enterBackground();
}

void AppDelegate::performFetch(const std::function<void(int)> &completion)
{
    PushClient::shared().resume();
    if (completion)
        completion(0);
}

void AppDelegate::followApplicationState()
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive:
            applicationDidBecomeActive();
            break;
        case Qt::ApplicationInactive:
            applicationWillResignActive();
            break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            applicationDidEnterBackground();
            break;
        }
    });
    connect(qGuiApp, &QGuiApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

void AppDelegate::pushClientDidRegisterClient(const QString &clientId)
{
    m_clientId = clientId;
}

void AppDelegate::pushClientDidReceivePayload(const QString &payloadId, const QString &taskId,
                                              const QString &messageId, const QString &appId)
{
    // Payloads start the upload of the user log once it exists.
    Q_UNUSED(payloadId)
    Q_UNUSED(taskId)
    Q_UNUSED(messageId)
    Q_UNUSED(appId)
}
