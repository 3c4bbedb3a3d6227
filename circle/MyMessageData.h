#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One reply notice: a comment or reply that answered a moment or a comment.
// A key the notice lacks leaves its field empty; unknown keys are ignored.
struct MyMessageData
{
    std::optional<qint64> momentsId;
    // Absent when the notice lacks the key; empty for a moment of photos only.
    std::optional<QString> momentsContent;
    std::optional<qint64> createTime;
    QString commentContent;
    std::optional<qint64> fromQzUserId;
    QString fromNickname;
    QString fromHeadImgUrl;
    std::optional<qint64> toQzUserId;
    QString toNickname;
    QString toHeadImgUrl;
    std::optional<qint64> replycommentid;
    QString replyCommentContent;

    static MyMessageData initWithDic(const QJsonObject &record);

    // "我的" when the own user was answered, else the answered user's name.
    QString addressee(qint64 ownUserId) const;
    // What the row quotes: the comment answered, or the moment ("【图片】"
    // for a moment of photos only; nothing for a notice without its text).
    QString replyBoxText(qint64 ownUserId) const;

    bool operator==(const MyMessageData &) const = default;
};
