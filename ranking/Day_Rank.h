#pragma once

#include <QtGlobal>

// The user's place in the ranking of one day. `rank_time` is the ranked day in
// milliseconds as the service gives it; `create_time` is in seconds.
struct Day_Rank
{
    qint64 qz_user_id = 0;
    qint64 rank = 0;
    qint64 steps = 0;
    qint64 rank_time = 0;
    qint64 create_time = 0;
    qint64 total = 0;

    bool operator==(const Day_Rank &) const = default;
};
