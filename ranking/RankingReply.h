#pragma once

#include "platform/net/HttpClient.h"
#include "ranking/GameUser.h"
#include "ranking/QZUser.h"
#include "ranking/ProvinceDayRank.h"
#include "ranking/UserDayRank.h"

#include <QList>

#include <optional>

// Judges the ranking's replies: a reply counts only when it arrived as JSON
// with "RetCode" 0 (a missing code reads 0); its "data" entries that are
// objects become records, anything else in "data" is passed over.
class RankingReply
{
public:
    // A reply without records (a like, an enrolment): arrived as JSON with
    // "RetCode" 0.
    static bool accepted(const HttpResult &result);
    static std::optional<QList<QZUser>> appRank(const HttpResult &result);
    static std::optional<QList<UserDayRank>> userDayRanks(const HttpResult &result);
    static std::optional<QList<ProvinceDayRank>> provinceDayRanks(const HttpResult &result);
    // A competition's live ranking; no "data" gives an empty list.
    static std::optional<QList<GameUser>> gameUsers(const HttpResult &result);
};
