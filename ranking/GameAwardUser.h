#pragma once

#include <QJsonObject>
#include <QString>

// One winner of a finished competition (game.do "getgameaward").
struct GameAwardUser
{
    QString header_image_url;
    qint64 qzUserId = 0;
    QString nickName;
    qint32 gameNum = 0;       // PK matches played
    qint32 killPeopleNum = 0; // players knocked out

    static GameAwardUser initWithDic(const QJsonObject &dic);
};
