#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The counts refresh of the cached moments (getmomentsextra): the request
// names each cached moment; the reply gives the own unread reply notices and,
// per moment, whether it was deleted and its like and comment counts.
struct MomentExtraRecord
{
    struct Item
    {
        bool deleted = false;
        qint64 momentsId = 0;
        qint64 likeCount = 0;
        qint64 commentCount = 0;
    };

    qint64 unreadCount = 0;
    QList<Item> items;

    // {"data":[{"MomentsId": id}, ...]}, in the given order; empty "data"
    // for no moments.
    static QJsonObject requestBody(const QList<qint64> &momentIds);
    static MomentExtraRecord fromReply(const QJsonObject &reply);
};
