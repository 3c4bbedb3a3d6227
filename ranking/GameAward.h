#pragma once

#include "ranking/GameAwardUser.h"

#include <QJsonObject>

#include <optional>

// The first three of a finished competition, from the whole game.do
// "getgameaward" reply. Winners the reply does not list stay absent;
// `gameId` is 0 unless the reply carries "GameId", so such an award
// matches no competition.
struct GameAward
{
    std::optional<GameAwardUser> user1;
    std::optional<GameAwardUser> user2;
    std::optional<GameAwardUser> user3;
    qint64 gameId = 0;

    static constexpr int kWinners = 3;

    // The winner of a place from 0; absent past the third.
    const std::optional<GameAwardUser> &user(int place) const;

    static GameAward initWithDic(const QJsonObject &reply);
};
