// Reads arbitrary reply bytes as the ranking and the competition do: the
// ranking lists, the competition's live ranking, its stage lists, the
// competition and its award, with the texts the competition page builds from
// them. A record is made only from an object of "data".
#include "FuzzRequire.h"
#include "platform/net/HttpClient.h"
#include "ranking/EliminatereUser.h"
#include "ranking/Game.h"
#include "ranking/GameAward.h"
#include "ranking/GamePageData.h"
#include "ranking/IntegralUser.h"
#include "ranking/RankingReply.h"
#include "ranking/SemifinalUser.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

#include <cstddef>
#include <cstdint>

namespace {

qsizetype objectsIn(const QJsonValue &data)
{
    qsizetype n = 0;
    for (const QJsonValue &entry : data.toArray())
        n += entry.isObject();
    return n;
}

void readGame(const Game &game, qint64 nowS)
{
    GamePageData::countdownText(game.currentTerminateTime, nowS);
    GamePageData::refreshDue(nowS, game.startTime, game.alreadyin);
    require(!GamePageData::gameTimeText(game).isEmpty());
    GamePageData::gameStateText(game);
    require(!GamePageData::conditionText(game).isEmpty());
    require(!GamePageData::joinText(game).isEmpty());
}

void readCompetition(const QJsonObject &reply, qint64 nowS)
{
    for (const QJsonValue &entry : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject dic = entry.toObject();
        readGame(Game::initWithDic(dic), nowS);
        EliminatereUser::initWithDic(dic);
        IntegralUser::initWithDic(dic);
        SemifinalUser::initWithDic(dic);
    }
    const GameAward award = GameAward::initWithDic(reply);
    for (int place = 0; place < GameAward::kWinners + 1; ++place)
        require(place < GameAward::kWinners || !award.user(place));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte sets the clock the texts are built at; the rest is the body.
    if (size == 0)
        return 0;
    const qint64 nowS = 1700000000 + qint64(data[0]) * 86400;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    static const HttpRequest request = ServiceRequest::get(QStringLiteral("rank.do"), QStringLiteral("getrank"));
    const HttpResult result = HttpClient::evaluate(request, 200, "application/json", body);
    const qsizetype objects = objectsIn(result.json.value(QLatin1String("data")));
    if (const auto users = RankingReply::appRank(result))
        require(users->size() <= objects);
    if (const auto ranks = RankingReply::userDayRanks(result))
        require(ranks->size() <= objects);
    if (const auto ranks = RankingReply::provinceDayRanks(result))
        require(ranks->size() <= objects);
    if (const auto users = RankingReply::gameUsers(result))
        require(users->size() <= objects);
    if (result.ok())
        readCompetition(result.json, nowS);
    return 0;
}
