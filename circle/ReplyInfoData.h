#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One comment or reply on a moment, from the service's comment record. A key
// the record lacks leaves its field empty; unknown keys are ignored.
struct ReplyInfoData
{
    QString fromHeadImgUrl;
    std::optional<qint64> fromQzUserId;
    std::optional<qint64> toQzUserId;
    QString fromNickname;
    QString toNickname;
    QString textContent;
    std::optional<qint64> createTime;
    std::optional<qint64> commentId;
    // The comment this one answers; empty or 0 for a comment on the moment.
    std::optional<qint64> replycommentid;

    static ReplyInfoData initWithDic(const QJsonObject &record);

    bool operator==(const ReplyInfoData &) const = default;
};
