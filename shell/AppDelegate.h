#pragma once

#include "platform/services/PushClient.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

#include "platform/ui/AppWindow.h"
#include "shell/WBTabBarController.h"


struct Notification;

// The application delegate: launch, the life-cycle events and the end point
// of the push client. Lives for the whole process.
class AppDelegate : public QObject, public PushClientDelegate
{
    Q_OBJECT
public:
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
    void applicationWillTerminate() {}
    // Background fetch: resumes the push client and reports new data (0).
    void performFetch(const std::function<void(int)> &completion);

    // Follows the application's state changes (active, inactive, hidden).
    void followApplicationState();

    AppWindow *window() const { return m_window; }
    WBTabBarController *wbTab() const { return m_wbTab; }

    // PushClientDelegate
    void pushClientDidRegisterClient(const QString &clientId) override;
    void pushClientDidReceivePayload(const QString &payloadId, const QString &taskId, const QString &messageId,
                                     const QString &appId) override;

private:
    void writeBodyDefaults();
    void setUpSharing();
    void parseXMLFile();
    void chooseRootPage();
    void startPushClient();
    void registerRemoteNotification();
    void installCrashReporter();
    void updateRom(const Notification &notification);

    QPointer<AppWindow> m_window;
    QPointer<WBTabBarController> m_wbTab;
    QString m_clientId;
};
