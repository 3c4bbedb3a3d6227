#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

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

    static ShareClient &shared();
    static void setShared(std::unique_ptr<ShareClient> client);
};
