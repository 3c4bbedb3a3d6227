/*
 * Turns reply entries into QZUser values. A ranking entry fills the id, today's steps, the
 * nickname and the avatar. A participant entry fills only the nickname and the avatar, so every
 * other field keeps its zero or empty default.
 */
#include "ranking/QZUser.h"

#include "service/ServiceResult.h"

QZUser QZUser::initRankWithDic(const QJsonObject &entry)
{
    QZUser user;
    user.userId = ServiceResult::integerValue(entry.value(QStringLiteral("UserId")));
    user.todaySteps = ServiceResult::integerValue(entry.value(QStringLiteral("TodaySteps")));
    user.nickname = entry.value(QStringLiteral("Nickname")).toString();
    // This key differs from the "HeadImgUrl" that initWithUserDic reads below; swapping the two
    // would leave the avatar empty.
    user.headImgUrl = entry.value(QStringLiteral("headImgUrl")).toString();
    return user;
}

QZUser QZUser::initWithUserDic(const QJsonObject &entry)
{
    QZUser user;
    user.nickname = entry.value(QStringLiteral("Nickname")).toString();
    user.headImgUrl = entry.value(QStringLiteral("HeadImgUrl")).toString();
    return user;
}
