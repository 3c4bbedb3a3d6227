#pragma once

#include <QJsonObject>
#include <QString>

// One row of a competition's live ranking (game.do "getuseringame").
struct GameUser
{
    qint64 qzUserId = 0;  // "UserId"
    qint64 firstStep = 0; // steps, shown outside the first points round
    qint32 finalScore = 0; // points, shown in the first points round
    QString nickName;
    QString headImgUrl;

    static GameUser initWithDic(const QJsonObject &dic);
};
