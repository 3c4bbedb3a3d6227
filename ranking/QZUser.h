#pragma once

#include <QJsonObject>
#include <QString>

// A user as a ranking or a competition's participant list names them. Only
// the id, today's steps, the nickname and the avatar are ever filled.
struct QZUser
{
    qint64 userId = 0;
    QString phonenumber;
    QString email;
    QString nickname;
    QString birthday;
    QString userpass;
    QString country;
    qint32 sex = 0;
    qint32 height = 0;
    qint32 weight = 0;
    qint32 stepstarget = 0;
    qint32 sleepTarget = 0;
    qint64 todaySteps = 0;
    QString headImgUrl;
    qint32 healthpoint = 0;
    qint32 medalcount = 0;
    QString province;
    QString city;
    qint64 totalSteps = 0;
    qint32 level = 0;
    qint64 nextleveldistance = 0;

    // One entry of today's ranking ("headImgUrl" with a lower-case h).
    static QZUser initRankWithDic(const QJsonObject &entry);
    // One entry of a participant list ("HeadImgUrl"); id and steps stay 0.
    static QZUser initWithUserDic(const QJsonObject &entry);
};
