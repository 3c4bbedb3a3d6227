#pragma once

#include <QJsonObject>
#include <QString>

// The current step competition, from one element of the "data" array of
// game.do "getactivegame".
struct Game
{
    qint64 gameId = 0;
    qint64 startTime = 0; // ms since 1970
    qint64 endTime = 0;
    QString gameDescription;
    qint32 status = 0; // GameStage
    QString rulesDescription;
    QString awardDescription;
    qint64 createTime = 0; // never filled
    qint32 entryfee = 0;
    QString gameName;
    QString bgUrl;
    QString supporterName;
    QString supporterLink;
    qint32 limitLevel = 0;
    qint32 joinNum = 0;
    qint64 currentTerminateTime = 0; // end of the current round, ms
    qint32 alreadyin = 0;
    qint32 liked = 0;
    qint32 likeCount = 0;
    qint32 leftNum = 0;
    QString gameStatus;
    QString currentTarget;
    qint64 currentRank = 0;
    qint64 currentSteps = 0;
    qint32 currentScore = 0;
    qint32 meStatus = 0;
    // The web page about the next competition: the value sent, even empty;
    // the service's web site (setting `webHost`) when the key is absent.
    QString nextGameUrl;

    static Game initWithDic(const QJsonObject &dic);
};
