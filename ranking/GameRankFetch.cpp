/*
 * Reads the cached competition and asks the host for its standings. completed is emitted only when
 * RankingReply::gameUsers yields a list, so a failed reply emits nothing.
 */
#include "ranking/GameRankFetch.h"

#include "ranking/GameCache.h"
#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"

GameRankFetch::GameRankFetch(QObject *parent)
    : QObject(parent)
{
}

std::optional<Game> GameRankFetch::download()
{
    const std::optional<Game> game = GameCache::cachedGame();
    if (!game)
        return std::nullopt;
    ServiceRequest::send(RankingRequests::userInGame(game->gameId), this, [this](const HttpResult &result) {
        if (const auto users = RankingReply::gameUsers(result))
            emit completed(*users);
    });
    return game;
}
