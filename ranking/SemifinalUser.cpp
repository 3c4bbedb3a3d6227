/*
 * Reads one semifinal participant from a JSON object through GameFields' text and integer readers,
 * one key per field.
 */
#include "ranking/SemifinalUser.h"

#include "ranking/GameFields.h"

using namespace GameFields;

SemifinalUser SemifinalUser::initWithDic(const QJsonObject &dic)
{
    SemifinalUser user;
    user.nickName = text(dic, "Nickname");
    user.headerUrl = text(dic, "HeadImgUrl");
    user.steps = integer(dic, "Steps");
    user.todaySteps = integer(dic, "TodaySteps");
    return user;
}
