#pragma once

#include <QString>

// One province in the province ranking of one day. `active_level` is the
// activity index from 0 to 100; `rank_time` is in milliseconds, `create_time`
// in seconds.
struct Province_Rank
{
    qint64 province_id = 0;
    QString province_name;
    qint64 active_level = 0;
    qint64 rank_time = 0;
    qint64 rank = 0;
    qint64 like_num = 0;
    qint64 create_time = 0;

    bool operator==(const Province_Rank &) const = default;
};
