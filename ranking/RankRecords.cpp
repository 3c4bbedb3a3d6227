/*
 * Maps one entry of a rank reply onto a UserDayRank or a ProvinceDayRank. Numbers go through the
 * local number helper and names are read as strings. Each record is stamped with the moment it was
 * parsed.
 */
#include "ranking/RankRecords.h"

#include "platform/core/Clock.h"
#include "service/ServiceResult.h"

namespace {

// Latin-1 keys keep the call sites short. ServiceResult::integerValue decides how each JSON value
// becomes an integer.
qint64 number(const QJsonObject &entry, const char *key)
{
    return ServiceResult::integerValue(entry.value(QLatin1String(key)));
}

} // namespace

UserDayRank RankRecords::userDayRankWithDic(const QJsonObject &entry)
{
    UserDayRank rank;
    rank.qzUserId = number(entry, "UserId");
    rank.rank = number(entry, "Rank");
    rank.steps = number(entry, "Steps");
    rank.total = number(entry, "Total");
    rank.rankTime = number(entry, "RankTime");
    // createTime records when this device read the entry; it is not a value the host sent.
    rank.createTime = Clock::now().toSecsSinceEpoch();
    return rank;
}

ProvinceDayRank RankRecords::provinceDayRankWithDic(const QJsonObject &entry)
{
    ProvinceDayRank rank;
    rank.provinceId = number(entry, "ProvinceId");
    rank.activeLevel = number(entry, "ActiveLevel");
    rank.rankTime = number(entry, "RankTime");
    rank.rank = number(entry, "Rank");
    rank.likeNum = number(entry, "LikeNum");
    rank.provinceName = entry.value(QStringLiteral("ProvinceName")).toString();
    rank.createTime = Clock::now().toSecsSinceEpoch();
    return rank;
}
