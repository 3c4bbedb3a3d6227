/*
 * Records what the app asks of each outside service instead of doing it. Every fake appends one
 * text line per call to its calls list, keeps what it is handed (delegates, shared content, saved
 * images, URLs), and answers from fields the test sets beforehand. OutsideServiceFakes builds one
 * fake of each kind, keeps a raw pointer to it and installs it through that service's setShared.
 * The app's code then reaches the fakes, while the test reads and steers them through the
 * pointers.
 */
#pragma once

#include "platform/services/ApplicationServices.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PushClient.h"
#include "platform/services/QQClient.h"
#include "platform/services/ShareClient.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>

// Recording stand-ins for the outside services: each call is kept as a line
// ("start appId appKey appSecret") that tests compare.
class RecordingPushClient : public PushClient
{
public:
    // Records the arguments as one line and keeps the delegate so the test can call back through
    // it. Always answers false, and writes the error text only when the caller passed somewhere to
    // put it.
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
    // Answers from payloads, which the test fills; an unknown id gives an empty QByteArray, as
    // QHash::value does.
    QByteArray retrievePayloadById(const QString &payloadId) override { return payloads.value(payloadId); }
    QString clientId() const override { return QStringLiteral("client"); }
    void detachDelegate(PushClientDelegate *gone) override
    {
        // Forgets the delegate only when it is the one being detached, so detaching a stale
        // delegate leaves the current one in place.
        if (delegate == gone)
            delegate = nullptr;
    }

    QHash<QString, QByteArray> payloads;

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
    bool shareContent(const ShareContent &content, Scene scene) override
    {
        // Any scene other than ChatFriend is recorded as timeline.
        calls << QStringLiteral("share %1").arg(scene == Scene::ChatFriend ? "friend" : "timeline");
        shared << content;
        // The image file is read now, so a file deleted or rewritten later doesn't change what the
        // test sees; a missing or unreadable path gives a null QImage.
        sharedImages << QImage(content.imagePath);
        return handsOver;
    }

    // What shareContent answers: whether the content could be handed over.
    bool handsOver = true;
    QStringList calls;
    QList<ShareContent> shared;
    // The image file of each share as it was when handed over.
    QList<QImage> sharedImages;
};

// An album that keeps the saved images and answers each save as `succeeds` says.
class RecordingPhotoAlbum : public PhotoAlbum
{
public:
    // Keeps the image before answering, then calls the completion at once, on the caller's stack,
    // with succeeds; a null completion is skipped.
    void saveImage(const QImage &image, Completion done) override
    {
        saved << image;
        if (done)
            done(succeeds);
    }

    bool succeeds = true;
    QList<QImage> saved;
};

class RecordingCrashReporter : public CrashReporter
{
public:
    void install(const QString &appId) override { calls << QStringLiteral("install ") + appId; }
    void enableLog(bool enable) override { calls << QStringLiteral("log %1").arg(enable); }
    void setUserIdentifier(const QString &userId) override { calls << QStringLiteral("user ") + userId; }

    QStringList calls;
};

class RecordingApplicationServices : public ApplicationServices
{
public:
    int applicationIconBadgeNumber() const override { return badge; }
    // Keeps the number for the getter and records every set, so setting the same value twice gives
    // two lines.
    void setApplicationIconBadgeNumber(int number) override { badge = number; calls << QStringLiteral("badge %1").arg(number); }
    void cancelAllLocalNotifications() override { calls << QStringLiteral("cancelLocal"); }
    void setRemoteNotificationDelegate(RemoteNotificationDelegate *delegate) override { this->delegate = delegate; }
    void registerForRemoteNotifications() override { calls << QStringLiteral("registerRemote"); }
    // "registerSettings 7 ACTIONABLE/0: ACTION_ONE 取消 1 0 0, ..." (activation, destructive, unlock).
    void registerUserNotificationSettings(int types, const QList<UserNotificationCategory> &categories) override
    {
        // Each action becomes its five fields joined by spaces, a category's actions are joined by
        // commas after identifier/context, and categories by semicolons; an empty category list
        // leaves nothing after the types.
        QStringList described;
        for (const UserNotificationCategory &category : categories) {
            QStringList actions;
            for (const UserNotificationAction &a : category.actions)
                actions << QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(a.identifier, a.title)
                               .arg(a.activationMode)
                               .arg(a.destructive)
                               .arg(a.authenticationRequired);
            described << QStringLiteral("%1/%2: %3").arg(category.identifier).arg(category.context).arg(actions.join(", "));
        }
        calls << QStringLiteral("registerSettings %1 %2").arg(types).arg(described.join("; "));
    }

    RemoteNotificationDelegate *delegate = nullptr;

    int badge = 0;
    QStringList calls;
};

// A QQ authorisation whose pending state the test sets; it keeps the URLs
// it was handed and takes them only while pending.
class RecordingQQClient : public QQClient
{
public:
    void registerApp(const QString &appId) override { calls << QStringLiteral("register ") + appId; }
    bool isQQInstalled() const override { return true; }
    // Records the permissions comma-joined and the browser flag, then marks the authorisation
    // pending until a URL arrives.
    bool authorize(const QStringList &permissions, bool inBrowser) override
    {
        calls << QStringLiteral("authorize %1 %2").arg(permissions.join(',')).arg(inBrowser);
        pending = true;
        return true;
    }
    bool isAuthorizationPending() const override { return pending; }
    bool handleOpenUrl(const QUrl &url) override
    {
        handled << url.toString();
        // Every URL is kept, but only the first one after authorize is taken: authorize followed
        // by two URLs answers true, then false.
        const bool taken = pending;
        pending = false;
        return taken;
    }

    QString accessToken() const override { return token; }
    void setAccessToken(const QString &t) override { token = t; }
    QString openId() const override { return openid; }
    void setOpenId(const QString &id) override { openid = id; }
    QDateTime expirationDate() const override { return expiry; }
    void setDelegate(QQClientDelegate *d) override { delegate = d; }

    // The platform's outcomes, as its callbacks deliver them.
    void completeLogin(const QString &t, const QString &id, const QDateTime &expires)
    {
        // The token, id and expiry are stored before the delegate hears of the login, so a
        // delegate that reads them in its callback sees the new values; with no delegate set, only
        // the values change.
        token = t;
        openid = id;
        expiry = expires;
        if (delegate)
            delegate->tencentDidLogin();
    }

    bool pending = false;
    QStringList calls;
    QStringList handled;
    QString token;
    QString openid;
    QDateTime expiry;
    QQClientDelegate *delegate = nullptr;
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
        auto q = std::make_unique<RecordingQQClient>();
        auto l = std::make_unique<RecordingPhotoAlbum>();
        // Each pointer is taken with get() before its unique_ptr is moved into setShared, because
        // after the move the local is empty. The pointers refer to objects owned through the
        // services' shared slots, so they are usable only while those slots keep them.
        album = l.get();
        PhotoAlbum::setShared(std::move(l));
        qq = q.get();
        QQClient::setShared(std::move(q));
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
    RecordingQQClient *qq;
    RecordingPhotoAlbum *album;
};
