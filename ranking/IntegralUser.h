#pragma once

#include <QJsonObject>
#include <QString>

// One participant of a points round (a group's "userlist" in game.do
// "pkuserlist").
struct IntegralUser
{
    QString nickName;
    QString headerUrl;
    qint64 steps = 0;
    qint64 score = 0;

    static IntegralUser initWithDic(const QJsonObject &dic);
};
