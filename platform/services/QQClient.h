#pragma once

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// The QQ open platform's authorisation, as the app uses it: registered with
// the app's QQ identifier, it starts an authorisation in the QQ app and
// takes the QQ app's answer when that comes back as a "tencent..." URL.
// It knows whether an authorisation the app started is still waiting for
// its answer; an answer nobody asked for is refused.
// What the QQ open platform reports of an authorisation, on a thread of its own.
class QQClientDelegate
{
public:
    virtual ~QQClientDelegate() = default;
    virtual void tencentDidLogin() = 0;
    virtual void tencentDidNotLogin(bool cancelled) = 0;
    virtual void tencentDidNotNetWork() = 0;
    virtual void getUserInfoResponse(const QVariantMap &response) = 0;
};

class QQClient
{
public:
    virtual ~QQClient() = default;

    virtual void registerApp(const QString &appId) = 0;
    virtual bool isQQInstalled() const = 0;
    // Starts an authorisation for the permissions; false when it cannot
    // start (no QQ app, or not registered).
    virtual bool authorize(const QStringList &permissions, bool inBrowser) = 0;
    virtual bool isAuthorizationPending() const = 0;
    // The answer to a pending authorisation ends it: true when the URL was
    // taken as that answer, false for any other URL.
    virtual bool handleOpenUrl(const QUrl &url) = 0;

    // The authorisation the platform holds: set by a completed login, and by
    // the app from what it stored.
    virtual QString accessToken() const = 0;
    virtual void setAccessToken(const QString &token) = 0;
    virtual QString openId() const = 0;
    virtual void setOpenId(const QString &openId) = 0;
    // Invalid when none is known.
    virtual QDateTime expirationDate() const = 0;
    // Who is told the outcome of an authorisation; null for no one.
    virtual void setDelegate(QQClientDelegate *delegate) = 0;

    static QQClient &shared();
    static void setShared(std::unique_ptr<QQClient> client);
};
