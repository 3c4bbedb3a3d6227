#pragma once

#include <QJsonObject>
#include <QString>

// One participant of the semifinal (a group's "userlist" in game.do
// "semifinaluserlist").
struct SemifinalUser
{
    QString nickName;
    QString headerUrl;
    qint64 steps = 0;
    qint64 todaySteps = 0; // shown by no page

    static SemifinalUser initWithDic(const QJsonObject &dic);
};
