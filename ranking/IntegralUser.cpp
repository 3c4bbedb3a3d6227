/*
 * Builds one points-round participant from a reply object: nickname and avatar through GameFields'
 * text helper, steps and score through its integer helper.
 */
#include "ranking/IntegralUser.h"

#include "ranking/GameFields.h"

using namespace GameFields;

IntegralUser IntegralUser::initWithDic(const QJsonObject &dic)
{
    IntegralUser user;
    user.nickName = text(dic, "Nickname");
    user.headerUrl = text(dic, "HeadImgUrl");
    user.steps = integer(dic, "Steps");
    user.score = integer(dic, "Score");
    return user;
}
