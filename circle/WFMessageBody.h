#pragma once

#include "circle/ReplyInfoData.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// One moment of the social circle in memory, from a moments reply or from
// the moments cache. `posterTime` is in milliseconds since 1970; `isFavour`
// says the own user likes it. A moment read from the cache has no likes
// array and no comments.
struct WFMessageBody
{
    QString posterImgstr;
    QString posterName;
    QString posterIntro;
    QString posterContent;
    QStringList posterPostImage; // picture addresses in reply order; empty without pictures
    QJsonArray posterFavour;     // the reply's "like" array as it came
    QList<ReplyInfoData> posterReplies;
    bool isFavour = false;
    qint64 posterTime = 0;
    qint64 posterLeveal = 0;
    qint64 posterMomentId = 0;
    qint64 posterQzUserId = 0;
    qint64 favorCount = 0;
    qint64 commentCount = 0;

    bool operator==(const WFMessageBody &) const = default;
};
