#pragma once

#include <QtGlobal>

// One day's rank of the user as the ranking service reports it. `rankTime` is
// the ranked day in milliseconds as sent; `createTime` the moment the entry
// was parsed, in seconds since 1970.
struct UserDayRank
{
    qint64 qzUserId = 0;
    qint64 rank = 0;
    qint64 steps = 0;
    qint64 total = 0;
    qint64 rankTime = 0;
    qint64 createTime = 0;
};
