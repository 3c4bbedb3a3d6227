#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What is handed to the sharing client: an image message with its texts,
// the image as a file and a link.
struct ShareContent
{
    QString text;
    QString defaultText;
    QString imagePath;
    QString title;
    QUrl url;
    QString description;
};

// The social-sharing client with its chat-service connection.
class ShareClient
{
public:
    enum class Scene { ChatFriend, ChatTimeline };

    virtual ~ShareClient() = default;
    virtual bool registerApp(const QString &appKey) = 0;
    virtual bool connectChatService(const QString &appId, const QString &appSecret) = 0;
    virtual bool handleOpenUrl(const QUrl &url) = 0;
    // Shares an image message with its texts and link to a chat friend or the
    // chat timeline; false when it could not be handed over.
    virtual bool shareContent(const ShareContent &content, Scene scene) = 0;

    // The client's status-bar tips: a share with tips on ends with one of
    // these, shown by what the app installs (a phone shows it in the status
    // bar; the app shows it as a toast).
    static inline const QString kSharedTip = QStringLiteral("分享成功");
    static inline const QString kShareFailedTip = QStringLiteral("分享失败");
    using StatusTipShower = std::function<void(const QString &tip)>;
    void setStatusTipShower(StatusTipShower shower) { m_statusTipShower = std::move(shower); }
    // shareContent, then the tip that says how it went.
    bool shareWithStatusTips(const ShareContent &content, Scene scene)
    {
        const bool handedOver = shareContent(content, scene);
        if (m_statusTipShower)
            m_statusTipShower(handedOver ? kSharedTip : kShareFailedTip);
        return handedOver;
    }

    static ShareClient &shared();
    static void setShared(std::unique_ptr<ShareClient> client);

private:
    StatusTipShower m_statusTipShower;
};
