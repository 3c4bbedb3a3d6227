#pragma once

#include "platform/services/ShareClient.h"

// On a desktop there is no chat app to hand a picture to: a shared image is
// saved (or its file copied) as a PNG in the sandbox's tmp/shared folder, where it can be picked up.
class DesktopShareClient : public ShareClient
{
public:
    bool registerApp(const QString &appKey) override;
    bool connectChatService(const QString &appId, const QString &appSecret) override;
    bool handleOpenUrl(const QUrl &url) override;
    bool shareContent(const ShareContent &content, Scene scene) override;

private:
    static QString sharedFilePath(Scene scene);

    bool m_registered = false;
};
