/*
 * Reads one ranking row through GameFields. The id comes from "UserId", and the score key starts
 * in lowercase, which matters because keys match case-sensitively.
 */
#include "ranking/GameUser.h"

#include "ranking/GameFields.h"

using namespace GameFields;

GameUser GameUser::initWithDic(const QJsonObject &dic)
{
    GameUser user;
    user.qzUserId = integer(dic, "UserId");
    user.firstStep = integer(dic, "FirstStep");
    user.finalScore = integer32(dic, "finalScore");
    user.nickName = text(dic, "Nickname");
    user.headImgUrl = text(dic, "HeadImgUrl");
    return user;
}
