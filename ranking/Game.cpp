/*
 * Builds a Game from one competition dictionary of the active-game reply. Each field goes through
 * GameFields, so an absent, null or non-integer value reads as 0 and a non-string text reads as
 * empty. Fields read with integer32 are first read as 64-bit values and then narrowed. createTime
 * is not set here and keeps its default of 0.
 */
#include "ranking/Game.h"

#include "ranking/GameFields.h"
#include "service/ServiceRequest.h"

using namespace GameFields;

Game Game::initWithDic(const QJsonObject &dic)
{
    Game game;
    game.gameId = integer(dic, "Id");
    game.startTime = integer(dic, "StartTime");
    game.endTime = integer(dic, "EndTime");
    game.gameDescription = text(dic, "description");
    game.status = integer32(dic, "Status");
    game.rulesDescription = text(dic, "RulesDescription");
    game.awardDescription = text(dic, "AwardDescription");
    game.entryfee = integer32(dic, "EntryFee");
    game.gameName = text(dic, "GameName");
    game.bgUrl = text(dic, "BgUrl");
    game.supporterName = text(dic, "SupporterName");
    game.supporterLink = text(dic, "SupporterLink");
    game.limitLevel = integer32(dic, "LimitLevel");
    game.joinNum = integer32(dic, "JoinNum");
    game.currentTerminateTime = integer(dic, "CurrentTerminateTime");
    game.alreadyin = integer32(dic, "Alreadyin");
    game.liked = integer32(dic, "Liked");
    game.likeCount = integer32(dic, "LikeCount");
    game.leftNum = integer32(dic, "LeftNum");
    game.gameStatus = text(dic, "GameStatus");
    game.currentTarget = text(dic, "CurrentTarget");
    game.currentRank = integer(dic, "CurrentRank");
    game.currentSteps = integer(dic, "CurrentSteps");
    game.currentScore = integer32(dic, "CurrentScore");
    game.meStatus = integer32(dic, "MeStatus");
    // A key that is present keeps what it holds, even when that is empty or not a string (toString
    // then gives empty text). Only an absent key falls back to the service's web host, turned into
    // text.
    const auto next = dic.constFind(QLatin1String("NextGameUrl"));
    game.nextGameUrl = next != dic.constEnd() ? next->toString() : ServiceRequest::webHost().toString();
    return game;
}
