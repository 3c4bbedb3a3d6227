/*
 * Builds one participant from a reply object, reading each field with the GameFields text and
 * integer readers.
 */
#include "ranking/EliminatereUser.h"

#include "ranking/GameFields.h"

using namespace GameFields;

EliminatereUser EliminatereUser::initWithDic(const QJsonObject &dic)
{
    EliminatereUser user;
    user.nickName = text(dic, "Nickname");
    user.headerUrl = text(dic, "HeadImgUrl");
    user.steps = integer(dic, "Steps");
    // Only the key's presence is checked, so "UserId" wins whatever integer() makes of its value.
    user.userId = dic.contains(QLatin1String("UserId")) ? integer(dic, "UserId") : integer(dic, "QzUserId");
    return user;
}
