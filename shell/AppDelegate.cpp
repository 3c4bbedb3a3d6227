#include "shell/AppDelegate.h"

#include "account/pages/WBViewController.h"
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "shell/PageRouteTable.h"
#include "shell/WBTabBarController.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StoreStepRecordSink.h"
#include "account/QQAuthorizationCallback.h"
#include "account/TencentSingleTon.h"
#include "app/WBLogSingleton.h"
#include "platform/camera/Camera.h"
#include "platform/camera/PlayedCamera.h"
#include "platform/core/Configuration.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/ApplicationServices.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DesktopPaymentPlugin.h"
#include "platform/services/ShareClient.h"
#include "ui/OMGToast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/HanFont.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/PaymentDialog.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/UrlRouter.h"
#include "shell/UserLogUpload.h"
#include "shell/WBTabBarController.h"
#include "watchlink/BleCentral.h"
#include "watchlink/CheckDeviceVersionUpdate.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/StoreStepRecordSink.h"
#include "watchlink/pages/FirmwareProgressPresenter.h"
#include "transit/CardWorker.h"
#include "transit/IssueConfirmation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// How long a quit waits for the card block under way to end once its waits
// were ended: it ends within moments, and the process within 2 s.
constexpr int kCardWorkEndMs = 1500;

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

// The "Code" of a payload that is a UTF-8 JSON object; 0 for any other.
qint64 payloadCode(const QByteArray &payload)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(payload);
    if (utf8.hasError())
        return 0;
    return QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("Code")).toInteger();
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_logUpload(new UserLogUpload(this))
{
    connect(m_logUpload, &UserLogUpload::ended, this, &AppDelegate::userLogUploadEnded);
}

AppDelegate::~AppDelegate()
{
    // The services outlive the delegate; they must not call it once gone.
    PushClient::shared().detachDelegate(this);
    ApplicationServices::shared().setRemoteNotificationDelegate(nullptr);
    // Work held for a first frame that never came is not started on the way out.
    FirstFrameGate::shared().abandon();
}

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

void AppDelegate::raiseWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::applicationWillTerminate()
{
    // A quit does not wait for the card platform or the band: the card
    // worker's waits end at once, so a block waiting there (between its
    // attempts to reach a platform that refuses, say) ends unanswered. Its
    // thread outlives the process's objects: the block's end is awaited,
    // with the events it hands to this thread, for a short while.
    CardWorker &worker = CardWorker::sharedInstance();
    worker.quit();
    QDeadlineTimer deadline(kCardWorkEndMs);
    while (!worker.isIdle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void AppDelegate::installTerminateHandler()
{
    std::set_terminate(reportUncaughtAndAbort);
}

bool AppDelegate::applicationDidFinishLaunching(const QVariantMap &launchOptions)
{
    // Work the first frame does not need (the store's check) waits for it.
    FirstFrameGate::shared().close();
    writeBodyDefaults();
    setUpSharing();
    setUpPayment();
    setUpCamera();
    HanFont::preferSimplifiedChinese();
    m_window = new AppWindow;
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    setUpLink();
    // The region table serves only the region pickers, which read it
    // through RegionTable::ensureStored: it is parsed once the first frame
    // and the events that came with it are handled. The work held for the
    // first frame starts then too.
    connect(m_window, &AppWindow::firstFramePainted, this,
            [this] { QTimer::singleShot(0, this, &AppDelegate::firstFrameHandled); }, Qt::SingleShotConnection);
    // Pages open other subsystems' pages, and login and registration the
    // tab shell, through the routes.
    PageRouteTable::fill(PageRoutes::shared());
    chooseRootPage();
    if (!m_firmwareProgress)
        m_firmwareProgress = new FirmwareProgressPresenter(this);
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

void AppDelegate::firstFrameHandled()
{
    FirstFrameGate::shared().open();
    parseXMLFile();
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
    share.setStatusTipShower([](const QString &tip) { OMGToast::showWithText(tip); });
}

void AppDelegate::setUpCamera()
{
    // For trying the camera pages without a camera: PACELET_CAMERA_FRAMES
    // names pictures (separated like PATH) that play as the camera's picture.
    const QString frames = Configuration::value(QStringLiteral("camera.frames"));
    if (frames.isEmpty())
        return;
    QList<QImage> pictures;
    for (const QString &path : frames.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        const QImage picture(path);
        if (picture.isNull())
            std::fprintf(stderr, "pacelet: camera frame %s cannot be read\n", qPrintable(path));
        else
            pictures.append(picture);
    }
    Camera::setShared(std::make_unique<PlayedCamera>(pictures, kPlayedFrameIntervalMs));
}

void AppDelegate::setUpPayment()
{
    // The desktop's payment plugin asks in a small dialog over the paying page.
    DesktopPaymentPlugin::setDialog([](QObject *presenter, const QString &number,
                                       std::function<void(DesktopPaymentPlugin::Choice)> chosen) {
        auto *page = qobject_cast<QWidget *>(presenter);
        PaymentDialog::show(page, number, [chosen](PaymentDialog::Button button) {
            chosen(button == PaymentDialog::Pay    ? DesktopPaymentPlugin::Choice::Pay
                   : button == PaymentDialog::Fail ? DesktopPaymentPlugin::Choice::Fail
                                                   : DesktopPaymentPlugin::Choice::Cancel);
        });
    });
}

void AppDelegate::setUpLink()
{
    LinkCollaborators link;
    // What a sync brings from the wearable is kept in the local store.
    link.recordSink = std::make_shared<StoreStepRecordSink>();
    // A version report asks the service for newer firmware; an image that
    // cannot be used says so in the HUD.
    link.firmwareCheck = &CheckDeviceVersionUpdate::checkInBackground;
    CheckDeviceVersionUpdate::setFailurePresenter([](const QString &status) { ProgressHUD::showErrorWithStatus(status); });
    // The wearable link shows its few status texts in the window's HUD.
    link.statusPresenter = [](const QString &status) { ProgressHUD::showWithStatus(status); };
    BleCentral::setCollaborators(std::move(link));
}

void AppDelegate::parseXMLFile()
{
    // Rebuilt at every launch; a table that cannot be read keeps the
    // stored keys as they were.
    RegionTable::storeFromResource();
}

void AppDelegate::chooseRootPage()
{
    // Any stored user id, 0 included, means logged in; a value that is no
    // number is no user.
    if (UserDefaults::standardUserDefaults().integerValueForKey(PreferenceKeys::UserId)) {
        // A band whose unbind the last run left unknown is read back before
        // the Home tab would link and sync it (it refuses it meanwhile).
        DeviceUnbind::shared().settleUnknown();
        m_wbTab = new WBTabBarController;
        m_window->setRootViewController(m_wbTab);
        // A card opening confirmed to the host with no known end is settled
        // at the start.
        IssueConfirmation::shared().settle();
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
    // Two actions without a handler of their own: choosing one only wakes
    // the app in the background.
    const auto action = [](const QString &identifier, const QString &title) {
        UserNotificationAction made;
        made.identifier = identifier;
        made.title = title;
        made.activationMode = UserNotificationAction::Background;
        return made;
    };
    UserNotificationCategory actionable;
    actionable.identifier = QStringLiteral("ACTIONABLE");
    actionable.actions = {action(QStringLiteral("ACTION_ONE"), QStringLiteral("取消")),
                          action(QStringLiteral("ACTION_TWO"), QStringLiteral("回复"))};
    actionable.context = UserNotificationCategory::DefaultContext;
    ApplicationServices &services = ApplicationServices::shared();
    services.setRemoteNotificationDelegate(this);
    services.registerForRemoteNotifications();
    services.registerUserNotificationSettings(ApplicationServices::kBadgeSoundAlert, {actionable});
}

void AppDelegate::installCrashReporter()
{
    // The reporter installed next is the one that records crashes.
    installTerminateHandler();
    CrashReporter::shared().install(Configuration::value(QStringLiteral("crash.appId")));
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

QString AppDelegate::deviceTokenText(const QString &description)
{
    int begin = 0;
    int end = int(description.size());
    const auto bracket = [](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); };
    while (begin < end && bracket(description.at(begin)))
        ++begin;
    while (end > begin && bracket(description.at(end - 1)))
        --end;
    return description.mid(begin, end - begin).remove(QLatin1Char(' '));
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    m_deviceToken = deviceTokenText(ApplicationServices::dataDescription(token));
    PushClient::shared().registerDeviceToken(m_deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &error)
{
    Q_UNUSED(error)
    PushClient::shared().registerDeviceToken(QString());
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &userInfo, const std::function<void(int)> &completion)
{
    // The push client carries the app's messages; a remote notification's
    // payload and its "content-available" are looked up and not acted upon.
    Q_UNUSED(userInfo.value(QStringLiteral("payload")))
    Q_UNUSED(userInfo.value(QStringLiteral("aps")).toMap().value(QStringLiteral("content-available")))
    if (completion)
        completion(0);
}

void AppDelegate::pushClientDidRegisterClient(const QString &clientId)
{
    m_clientId = clientId;
    // A token that arrived before the client id is registered again now.
    if (!m_deviceToken.isEmpty())
        PushClient::shared().registerDeviceToken(m_deviceToken);
}

void AppDelegate::pushClientDidReceivePayload(const QString &payloadId, const QString &taskId,
                                              const QString &messageId, const QString &appId)
{
    Q_UNUSED(taskId)
    Q_UNUSED(messageId)
    Q_UNUSED(appId)
    m_payloadId = payloadId;
    // The payload's "Code" is read and not acted upon: every payload,
    // whatever it holds, means "upload the log".
    const qint64 code = payloadCode(PushClient::shared().retrievePayloadById(payloadId));
    Q_UNUSED(code)
    ++m_lastPayloadIndex;
    uploadUserLog();
}

void AppDelegate::uploadUserLog()
{
    m_logUpload->request();
}

bool AppDelegate::openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation)
{
    return UrlRouter::openURL(url, sourceApplication, annotation);
}

bool AppDelegate::handleOpenURL(const QUrl &url)
{
    return UrlRouter::handleOpenURL(url);
}

void AppDelegate::getClientId()
{
    (new AlertView(QStringLiteral("当前的CID"), PushClient::shared().clientId(), QStringLiteral("确定"), {}))->show();
}

QString AppDelegate::formateTime(const QDateTime &date)
{
    return date.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}
