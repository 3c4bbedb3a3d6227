#pragma once

#include <QJsonObject>
#include <QString>

// One participant of the qualifying round or of the final (game.do
// "eliminatelist", "getgameaward"). The lists show `steps` and mark the row
// of the own `userId`, so both are read where the reply carries them:
// "Steps", and "UserId" or else "QzUserId" (the award reply's key).
struct EliminatereUser
{
    QString nickName;
    QString headerUrl;
    qint64 steps = 0;
    qint64 userId = 0;

    static EliminatereUser initWithDic(const QJsonObject &dic);
};
