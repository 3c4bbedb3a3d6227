#pragma once

#include "platform/services/ApplicationServices.h"
#include "platform/services/PushClient.h"
#include "platform/ui/AppWindow.h"
#include "shell/WBTabBarController.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>


class FirmwareProgressPresenter;
class UserLogUpload;

// The application delegate: the launch sequence, the life-cycle events, and
// the end point of three outside channels, each handed on: remote
// notifications and the push client (each payload asks UserLogUpload for an
// upload of the user log), and URLs opened into the app (UrlRouter). Lives
// for the whole process.
class AppDelegate : public QObject, public PushClientDelegate, public RemoteNotificationDelegate
{
    Q_OBJECT
public:
    // How long each picture of PACELET_CAMERA_FRAMES shows.
    static constexpr int kPlayedFrameIntervalMs = 150;

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // What must hold before anything else runs: the configuration file named
    // by PACELET_CONFIG can serve and the home folder can be written. Returns
    // why the app cannot start (it then exits non-zero), or nothing. Routes
    // problems with the preferences file to standard error and the user log.
    static QString prepareToLaunch();
    // An uncaught exception prints the standard library's message (the
    // exception's type and what()), then aborts.
    static void installTerminateHandler();

    // Runs the launch steps; always true.
    bool applicationDidFinishLaunching(const QVariantMap &launchOptions = QVariantMap());
    void applicationDidBecomeActive();
    void applicationWillResignActive() {}
    void applicationDidEnterBackground();
    void applicationWillEnterForeground() {}
    void applicationWillTerminate();
    // Background fetch: resumes the push client and reports new data (0).
    void performFetch(const std::function<void(int)> &completion);

    // Follows the application's state changes (active, inactive, hidden).
    void followApplicationState();

    AppWindow *window() const { return m_window; }
    WBTabBarController *wbTab() const { return m_wbTab; }

    // RemoteNotificationDelegate
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token) override;
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error) override;
    void didReceiveRemoteNotification(const QVariantMap &userInfo, const std::function<void(int)> &completion) override;

    // PushClientDelegate. A payload, whatever it says, uploads the user log.
    void pushClientDidRegisterClient(const QString &clientId) override;
    void pushClientDidReceivePayload(const QString &payloadId, const QString &taskId, const QString &messageId,
                                     const QString &appId) override;

    // Uploads the current user's log file to cloud storage (UserLogUpload);
    // userLogUploadEnded tells how each upload went.
    void uploadUserLog();

    // The two URL entries, answered by UrlRouter.
    bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation);
    // A later start on the same data folder asked for the app: its window
    // comes to the front (out of the dock when minimised).
    void raiseWindow();
    bool handleOpenURL(const QUrl &url);

    // Shows the push client's client id in an alert (a developer's aid).
    void getClientId();

    // The device token's text: its description without "<", ">" and spaces.
    static QString deviceTokenText(const QString &description);
    // "HH:mm:ss" in local time.
    static QString formateTime(const QDateTime &date);

    QString deviceToken() const { return m_deviceToken; }
    QString clientId() const { return m_clientId; }
    QString payloadId() const { return m_payloadId; }
    int lastPayloadIndex() const { return m_lastPayloadIndex; }

signals:
    // A log upload asked for by a payload ended: `stored` when the cloud
    // storage took the file. Payloads that came during an upload are served
    // by the next one, so a burst ends in fewer uploads than payloads.
    void userLogUploadEnded(bool stored);

private:
    void writeBodyDefaults();
    void setUpSharing();
    void setUpPayment();
    void setUpCamera();
    void setUpLink();
    void firstFrameHandled();
    void parseXMLFile();
    void chooseRootPage();
    void startPushClient();
    void registerRemoteNotification();
    void installCrashReporter();

    UserLogUpload *m_logUpload;
    FirmwareProgressPresenter *m_firmwareProgress = nullptr;
    QPointer<AppWindow> m_window;
    QPointer<WBTabBarController> m_wbTab;
    QString m_deviceToken;
    QString m_clientId;
    QString m_payloadId;
    int m_lastPayloadIndex = 0;
};
