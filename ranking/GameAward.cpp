/*
 * Maps award places 0 to 2 onto the three optional winner slots and fills those slots in order
 * from the reply's "data" array.
 */
#include "ranking/GameAward.h"

#include "ranking/GameFields.h"

#include <QJsonArray>

const std::optional<GameAwardUser> &GameAward::user(int place) const
{
    // A static empty value, so the reference returned for an out-of-range place stays valid after
    // the call returns.
    static const std::optional<GameAwardUser> none;
    switch (place) {
    case 0:
        return user1;
    case 1:
        return user2;
    case 2:
        return user3;
    default:
        return none;
    }
}

GameAward GameAward::initWithDic(const QJsonObject &reply)
{
    GameAward award;
    if (reply.contains(QLatin1String("GameId")))
        award.gameId = GameFields::integer(reply, "GameId");
    const QJsonArray data = reply.value(QLatin1String("data")).toArray();
    // The pointer table lets the loop fill slots by index. Entries past the third are ignored, and
    // a non-object entry becomes a winner with zero and empty fields.
    std::optional<GameAwardUser> *places[] = {&award.user1, &award.user2, &award.user3};
    for (qsizetype i = 0; i < data.size() && i < kWinners; ++i)
        *places[i] = GameAwardUser::initWithDic(data.at(i).toObject());
    return award;
}
