#pragma once

#include "platform/net/HttpClient.h"

#include <QDate>

// The ranking's requests to the service host, all GETs with the own user id.
class RankingRequests
{
public:
    // register.do "apprank": everybody's steps of `day`, from its midnight
    // to 23:59:59 in milliseconds.
    static HttpRequest appRank(const QDate &day);
    // rank.do "getuserdayrank" / "allprovincedayrank" over a window in
    // milliseconds.
    static HttpRequest userDayRank(qint64 startMs, qint64 endMs);
    static HttpRequest provinceDayRank(qint64 startMs, qint64 endMs);
    // game.do "getuseringame": a competition's live ranking. It names the
    // competition only, no user.
    static HttpRequest userInGame(qint64 gameId);
    // game.do "getactivegame": the current competition as the own user sees it.
    static HttpRequest activeGame();
    // game.do "getgameaward": the winners of competition `gameId`.
    static HttpRequest gameAward(qint64 gameId);
    // game.do "likegame" (always `like` 1) and "joingame" for the own user.
    static HttpRequest likeGame(qint64 gameId);
    static HttpRequest joinGame(qint64 gameId);
};
