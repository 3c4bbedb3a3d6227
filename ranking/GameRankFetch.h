#pragma once

#include "ranking/Game.h"
#include "ranking/GameUser.h"

#include <QList>
#include <QObject>

#include <optional>

// The live ranking's one fetch: the competition comes from the competition
// page's cache ("game.xml"), then game.do "getuseringame" asks for its
// standings. Without a cached competition nothing is sent.
class GameRankFetch : public QObject
{
    Q_OBJECT
public:
    explicit GameRankFetch(QObject *parent = nullptr);

    // Reads the cache and sends the request; the cached competition, or none
    // when there is none to ask about.
    std::optional<Game> download();

signals:
    // A reply with "RetCode" 0 (or none); `users` in the reply's order.
    void completed(const QList<GameUser> &users);
};
