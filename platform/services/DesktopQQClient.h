#pragma once

#include "platform/services/QQClient.h"

// A desktop has no QQ app: no authorisation can start, so none is ever
// pending, no outcome is ever reported and every "tencent..." URL is
// refused. It keeps the token and open id the app hands it.
class DesktopQQClient : public QQClient
{
public:
    void registerApp(const QString &appId) override { m_appId = appId; }
    bool isQQInstalled() const override { return false; }
    bool authorize(const QStringList &permissions, bool inBrowser) override;
    bool isAuthorizationPending() const override { return false; }
    bool handleOpenUrl(const QUrl &url) override;
    QString accessToken() const override { return m_accessToken; }
    void setAccessToken(const QString &token) override { m_accessToken = token; }
    QString openId() const override { return m_openId; }
    void setOpenId(const QString &openId) override { m_openId = openId; }
    QDateTime expirationDate() const override { return {}; }
    void setDelegate(QQClientDelegate *) override {}

private:
    QString m_appId;
    QString m_accessToken;
    QString m_openId;
};
