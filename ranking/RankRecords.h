#pragma once

#include "store/ProvinceDayRank.h"
#include "store/UserDayRank.h"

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
