#pragma once

#include "ranking/Game.h"
#include "ranking/GameAward.h"

#include <QJsonObject>

#include <QString>

#include <optional>

// The competition page's cache in Documents: "game.xml" holds the last
// successful game.do "getactivegame" reply and "game_award.xml" the last
// "getgameaward" reply, both as JSON text despite their names.
class GameCache
{
public:
    static inline const QString kGameFile = QStringLiteral("game.xml");
    static inline const QString kAwardFile = QStringLiteral("game_award.xml");

    static QString gamePath();
    static QString awardPath();

    // The current competition the cache holds: the last element of the
    // reply's "data". None when the file is missing, does not parse as a
    // JSON object or names no competition.
    static std::optional<Game> cachedGame();
    // The award the cache holds; none when the file is missing or unreadable.
    static std::optional<GameAward> cachedAward();

    // Replace a file whole with the reply as pretty-printed JSON; false when
    // it could not be written (the old file then stays).
    static bool writeGame(const QJsonObject &reply);
    static bool writeAward(const QJsonObject &reply);

    // Removes both files, so that the next user never sees this one's
    // competition state.
    static void remove();
};
