#pragma once

#include <QString>

// One province of a day's province ranking as the ranking service reports it.
// `activeLevel` is the activity index from 0 to 100; `rankTime` is in
// milliseconds, `createTime` (when parsed) in seconds since 1970.
struct ProvinceDayRank
{
    qint64 provinceId = 0;
    qint64 activeLevel = 0;
    qint64 rankTime = 0;
    qint64 rank = 0;
    qint64 likeNum = 0;
    qint64 createTime = 0;
    QString provinceName;
};
