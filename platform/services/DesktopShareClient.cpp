/*
 * Handles sharing on a desktop. Registration only checks that its keys are non-empty, incoming
 * URLs are refused, and shareContent copies the card's image into the sandbox's tmp/shared folder
 * under a private, time-stamped name.
 */
#include "platform/services/DesktopShareClient.h"

#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/SharedService.h"

#include <QDir>
#include <QFile>

ShareClient &ShareClient::shared() { return SharedService<ShareClient, DesktopShareClient>::instance(); }
void ShareClient::setShared(std::unique_ptr<ShareClient> client)
{
    SharedService<ShareClient, DesktopShareClient>::replace(std::move(client));
}

bool DesktopShareClient::registerApp(const QString &appKey)
{
    // An empty key leaves the client unregistered and returns false.
    m_registered = !appKey.isEmpty();
    return m_registered;
}

bool DesktopShareClient::connectChatService(const QString &appId, const QString &appSecret)
{
    return !appId.isEmpty() && !appSecret.isEmpty();
}

bool DesktopShareClient::handleOpenUrl(const QUrl &url)
{
    Q_UNUSED(url)
    return false;
}

QString DesktopShareClient::sharedFilePath(Scene scene)
{
    const QString folder = Sandbox::tmp() + QStringLiteral("/shared");
    // Also a folder an older start left open to others, with its copies.
    Sandbox::makePrivateFolder(folder);
    Sandbox::makePrivate(folder);
    // Names the file by scene and milliseconds, such as "friend-<ms>.png"; any scene other than
    // ChatFriend gives "timeline".
    const QString name = QStringLiteral("%1-%2.png")
                             .arg(scene == Scene::ChatFriend ? QStringLiteral("friend") : QStringLiteral("timeline"))
                             .arg(Clock::nowMs());
    return folder + QLatin1Char('/') + name;
}

bool DesktopShareClient::shareContent(const ShareContent &content, Scene scene)
{
    // The copy takes the card's mode; narrowed in case the card had another.
    const QString copy = sharedFilePath(scene);
    // Returns true only when both the copy and narrowing its mode succeed.
    return QFile::copy(content.imagePath, copy) && Sandbox::makePrivate(copy);
}
