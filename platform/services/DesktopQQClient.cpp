/*
 * Makes DesktopQQClient the default QQClient. With no QQ app on a desktop, authorize and
 * handleOpenUrl refuse every call.
 */
#include "platform/services/DesktopQQClient.h"

#include "platform/core/SharedService.h"

QQClient &QQClient::shared() { return SharedService<QQClient, DesktopQQClient>::instance(); }
void QQClient::setShared(std::unique_ptr<QQClient> client)
{
    SharedService<QQClient, DesktopQQClient>::replace(std::move(client));
}

bool DesktopQQClient::authorize(const QStringList &permissions, bool inBrowser)
{
    // Nothing starts, so no delegate is ever told anything.
    Q_UNUSED(permissions)
    Q_UNUSED(inBrowser)
    return false;
}

bool DesktopQQClient::handleOpenUrl(const QUrl &url)
{
    Q_UNUSED(url)
    return false;
}
