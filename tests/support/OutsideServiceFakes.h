#pragma once

#include "platform/services/ApplicationServices.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"

#include <QStringList>

// Recording stand-ins for the outside services: each call is kept as a line
// ("start appId appKey appSecret") that tests compare.
class RecordingPushClient : public PushClient
{
public:
    bool start(const QString &appId, const QString &appKey, const QString &appSecret, PushClientDelegate *delegate,
               QString *error) override
    {
        calls << QStringLiteral("start %1 %2 %3").arg(appId, appKey, appSecret);
        this->delegate = delegate;
        if (error)
            *error = QStringLiteral("ignored");
        return false;
    }
    void runBackgroundEnable(bool enable) override { calls << QStringLiteral("background %1").arg(enable); }
    void enterBackground() override { calls << QStringLiteral("enterBackground"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void registerDeviceToken(const QString &token) override { calls << QStringLiteral("token ") + token; }
    QByteArray retrievePayloadById(const QString &) override { return {}; }
    QString clientId() const override { return QStringLiteral("client"); }

    QStringList calls;
    PushClientDelegate *delegate = nullptr;
};

class RecordingShareClient : public ShareClient
{
public:
    bool registerApp(const QString &appKey) override { calls << QStringLiteral("register ") + appKey; return true; }
    bool connectChatService(const QString &appId, const QString &appSecret) override
    {
        calls << QStringLiteral("connect %1 %2").arg(appId, appSecret);
        return true;
    }
    bool handleOpenUrl(const QUrl &url) override { calls << QStringLiteral("open ") + url.toString(); return true; }
    bool shareImage(const QImage &, Scene) override { calls << QStringLiteral("share"); return true; }

    QStringList calls;
};

class RecordingCrashReporter : public CrashReporter
{
public:
    void install(const QString &appId) override { calls << QStringLiteral("install ") + appId; }
    void enableLog(bool enable) override { calls << QStringLiteral("log %1").arg(enable); }

    QStringList calls;
};

class RecordingApplicationServices : public ApplicationServices
{
public:
    int applicationIconBadgeNumber() const override { return badge; }
    void setApplicationIconBadgeNumber(int number) override { badge = number; calls << QStringLiteral("badge %1").arg(number); }
    void cancelAllLocalNotifications() override { calls << QStringLiteral("cancelLocal"); }
    void registerForRemoteNotifications(const QStringList &categories) override
    {
        calls << QStringLiteral("registerRemote ") + categories.join(',');
    }

    int badge = 0;
    QStringList calls;
};

// Installs one recording fake of each kind and keeps pointers to them.
struct OutsideServiceFakes
{
    OutsideServiceFakes()
    {
        auto p = std::make_unique<RecordingPushClient>();
        auto s = std::make_unique<RecordingShareClient>();
        auto c = std::make_unique<RecordingCrashReporter>();
        auto a = std::make_unique<RecordingApplicationServices>();
        push = p.get();
        share = s.get();
        crash = c.get();
        app = a.get();
        PushClient::setShared(std::move(p));
        ShareClient::setShared(std::move(s));
        CrashReporter::setShared(std::move(c));
        ApplicationServices::setShared(std::move(a));
    }

    RecordingPushClient *push;
    RecordingShareClient *share;
    RecordingCrashReporter *crash;
    RecordingApplicationServices *app;
};
