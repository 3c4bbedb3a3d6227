#pragma once

#include "ranking/ProvinceDayRank.h"
#include "ranking/UserDayRank.h"

#include <QJsonObject>

// Rank records from the entries of the rank replies. A number or a decimal
// string becomes its 64-bit value; an absent, null or unreadable value 0.
// `createTime` is the clock's now in whole seconds.
class RankRecords
{
public:
    static UserDayRank userDayRankWithDic(const QJsonObject &entry);
    static ProvinceDayRank provinceDayRankWithDic(const QJsonObject &entry);
};
