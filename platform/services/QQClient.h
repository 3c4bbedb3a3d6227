#pragma once

#include <QStringList>
#include <QUrl>

#include <memory>

// The QQ open platform's authorisation, as the app uses it: registered with
// the app's QQ identifier, it starts an authorisation in the QQ app and
// takes the QQ app's answer when that comes back as a "tencent..." URL.
// It knows whether an authorisation the app started is still waiting for
// its answer; an answer nobody asked for is refused.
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

    static QQClient &shared();
    static void setShared(std::unique_ptr<QQClient> client);
};
