#pragma once

#include "platform/services/QQClient.h"

// A desktop has no QQ app: no authorisation can start, so none is ever
// pending and every "tencent..." URL is refused.
class DesktopQQClient : public QQClient
{
public:
    void registerApp(const QString &appId) override { m_appId = appId; }
    bool isQQInstalled() const override { return false; }
    bool authorize(const QStringList &permissions, bool inBrowser) override;
    bool isAuthorizationPending() const override { return false; }
    bool handleOpenUrl(const QUrl &url) override;

private:
    QString m_appId;
};
