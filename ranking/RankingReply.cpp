/*
 * Turns a ranking reply into records. Every reader goes through one template that first asks
 * accepted() and then builds each object in "data" with the record type's own factory. A refused
 * reply gives no list; an accepted one gives a list that may be empty.
 */
#include "ranking/RankingReply.h"

#include "ranking/RankRecords.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

namespace {

template <typename Record, typename Make>
std::optional<QList<Record>> entries(const HttpResult &result, Make make)
{
    if (!RankingReply::accepted(result))
        return std::nullopt;
    QList<Record> records;
    // A missing "data" reads as an empty array, and entries that are not objects are skipped, so
    // the list can be shorter than "data".
    for (const QJsonValue &entry : result.json.value(QStringLiteral("data")).toArray()) {
        if (entry.isObject())
            records.append(make(entry.toObject()));
    }
    return records;
}

} // namespace

bool RankingReply::accepted(const HttpResult &result)
{
    return result.ok() && ServiceResult::read(result.json) == RetCodeOk;
}

std::optional<QList<QZUser>> RankingReply::appRank(const HttpResult &result)
{
    return entries<QZUser>(result, QZUser::initRankWithDic);
}

std::optional<QList<UserDayRank>> RankingReply::userDayRanks(const HttpResult &result)
{
    return entries<UserDayRank>(result, RankRecords::userDayRankWithDic);
}

std::optional<QList<ProvinceDayRank>> RankingReply::provinceDayRanks(const HttpResult &result)
{
    return entries<ProvinceDayRank>(result, RankRecords::provinceDayRankWithDic);
}

std::optional<QList<GameUser>> RankingReply::gameUsers(const HttpResult &result)
{
    return entries<GameUser>(result, GameUser::initWithDic);
}
