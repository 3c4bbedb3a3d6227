/*
 * Reads one winner's dictionary through GameFields. Missing keys leave zero or empty values, and
 * both counts are narrowed to 32 bits.
 */
#include "ranking/GameAwardUser.h"

#include "ranking/GameFields.h"

using namespace GameFields;

GameAwardUser GameAwardUser::initWithDic(const QJsonObject &dic)
{
    GameAwardUser user;
    user.header_image_url = text(dic, "HeadImgUrl");
    user.qzUserId = integer(dic, "QzUserId");
    user.nickName = text(dic, "Nickname");
    user.gameNum = integer32(dic, "GameNum");
    user.killPeopleNum = integer32(dic, "KillPeopleNum");
    return user;
}
