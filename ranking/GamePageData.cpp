/*
 * Holds the page's current competition and award, keeps them in step with the cache files, and
 * decides when to ask the host again. A competition reply is written to the cache first and then
 * read back through refresh, so the held Game is only ever set from the file. The award is asked
 * for only for a finished competition, and only once per competition reply, which m_awardAsked
 * guards. The held award is dropped whenever the held competition changes. The static helpers
 * format the card's texts from a Game.
 */
#include "ranking/GamePageData.h"

#include "platform/core/Clock.h"
#include "ranking/GameCache.h"
#include "ranking/GameStage.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QFile>
#include <QTimeZone>

namespace {

// An award reply worth keeping: the competition it belongs to and no error.
bool isAward(const HttpResult &result)
{
    return result.ok() && ServiceResult::read(result.json) == RetCodeOk
           && result.json.contains(QLatin1String("GameId"));
}

} // namespace

GamePageData::GamePageData(QObject *parent)
    : QObject(parent)
{
}

QString GamePageData::countdownText(qint64 terminateMs, qint64 nowS)
{
    // Works in whole seconds: 3725 s left gives "1:2:5", with no padding on any part. An end equal
    // to now gives "0:0:0", not "00:00:00".
    const qint64 end = terminateMs / 1000;
    if (end < nowS)
        return QStringLiteral("00:00:00");
    const qint64 d = end - nowS;
    return QStringLiteral("%1:%2:%3").arg(d / 3600).arg((d % 3600) / 60).arg(d % 60);
}

QString GamePageData::timeText(qint64 ms)
{
    const QTimeZone zone = Clock::now().timeZone();
    return QDateTime::fromSecsSinceEpoch(ms / 1000, zone).toString(QStringLiteral("MM/dd HH:mm"));
}

QString GamePageData::gameTimeText(const Game &game)
{
    return QStringLiteral("%1 - %2").arg(timeText(game.startTime), timeText(game.endTime));
}

QString GamePageData::gameStateText(const Game &game)
{
    return QStringLiteral("%1(截至到%2)").arg(game.gameStatus, timeText(game.currentTerminateTime));
}

QString GamePageData::conditionText(const Game &game)
{
    // Values below 1 count as no level limit and as free entry.
    const QString level =
        game.limitLevel < 1 ? QStringLiteral("不限等级,") : QStringLiteral("%1级以上,").arg(game.limitLevel);
    const QString fee = game.entryfee < 1 ? QStringLiteral("免费报名") : QStringLiteral("%1健康点").arg(game.entryfee);
    return level + fee;
}

QString GamePageData::joinText(const Game &game)
{
    if (game.alreadyin == 0)
        return QStringLiteral("未参加");
    if (GameStage::isPointsRound(game.status))
        return QStringLiteral("已参加，当前积分%1,排%2位").arg(game.currentScore).arg(game.currentRank);
    return QStringLiteral("已参加，当前步数%1,排%2位").arg(game.currentSteps).arg(game.currentRank);
}

bool GamePageData::refreshDue(qint64 nowS, qint64 lastRefreshS, qint32 alreadyin)
{
    const qint64 interval = alreadyin != 0 ? GameRefreshIntervalJoined : GameRefreshIntervalNotJoined;
    const qint64 since = nowS - lastRefreshS;
    // Example with the 30 s interval: a tick exactly 30 s after the last request is not due, and
    // one at 31 s asks.
    return since < 0 || since > interval;
}

bool GamePageData::hasCache() const
{
    return QFile::exists(GameCache::gamePath());
}

bool GamePageData::load()
{
    // Zero marks that nothing has been sent yet. With a cache, the first tick is therefore due at
    // once, since now minus 0 exceeds any interval.
    m_lastRefreshTime = 0;
    if (!hasCache()) {
        downloadgamexml();
        return false;
    }
    holdCachedGame();
    // With a cache but no award file, nothing is asked for here. The award is asked for by the
    // refresh after the next successful competition reply.
    if (m_game && m_game->status == GameStage::GameStageOver && QFile::exists(GameCache::awardPath()))
        refreshAward();
    return true;
}

void GamePageData::tick(qint64 nowS)
{
    // Without a competition the page waits for one at the longer period;
    // the request sent at load counts as the last one.
    const qint32 alreadyin = m_game ? m_game->alreadyin : 0;
    if (!refreshDue(nowS, m_lastRefreshTime, alreadyin))
        return;
    m_lastRefreshTime = nowS;
    downloadgamexml();
}

void GamePageData::downloadgamexml()
{
    // The time is stamped here only while nothing has been sent and nothing is held. This stamps
    // the request made at load, so the next one waits 300 s. tick stamps its own requests before
    // calling.
    if (m_lastRefreshTime == 0 && !m_game)
        m_lastRefreshTime = Clock::nowMs() / 1000;
    ServiceRequest::send(RankingRequests::activeGame(), this, [this](const HttpResult &result) {
        // A failed or refused reply changes nothing: the cache and the held competition stay, and
        // the next due tick asks again.
        if (!result.ok() || ServiceResult::read(result.json) != RetCodeOk)
            return;
        if (!GameCache::writeGame(result.json))
            return;
        m_awardAsked = false;
        refresh();
    });
}

void GamePageData::holdCachedGame()
{
    m_game = GameCache::cachedGame();
    // Winners are shown only under their own competition: an award of an
    // earlier one goes when another is held.
    if (m_award && (!m_game || m_award->gameId != m_game->gameId))
        m_award.reset();
}

void GamePageData::refresh()
{
    // The game file can be gone after GameCache::remove. The page then shows no competition.
    if (!hasCache()) {
        m_game.reset();
        emit refreshed();
        return;
    }
    holdCachedGame();
    if (m_game && m_game->status == GameStage::GameStageOver)
        refreshAward();
    emit refreshed();
}

void GamePageData::refreshAward()
{
    const bool haveFile = QFile::exists(GameCache::awardPath());
    // m_game is set here, because both callers check it first. Only an award already held for this
    // competition is read again from the file. If the file no longer parses, the held award stays.
    if (haveFile && m_award && m_award->gameId == m_game->gameId) {
        if (const std::optional<GameAward> stored = GameCache::cachedAward())
            m_award = stored;
        return;
    }
    if (m_awardAsked)
        return;
    m_awardAsked = true;
    downloadgame();
}

void GamePageData::downloadgame()
{
    const qint64 gameId = m_game ? m_game->gameId : 0;
    // The award is held and drawn as soon as its reply is stored, so a
    // finished competition shows its winners on the first opening.
    ServiceRequest::send(RankingRequests::gameAward(gameId), this, [this](const HttpResult &result) {
        // isAward requires "GameId", so a stored award names its competition. An award naming
        // another competition is dropped by holdCachedGame in the refresh below, and refreshAward
        // then finds m_awardAsked set and does not ask again.
        if (!isAward(result) || !GameCache::writeAward(result.json))
            return;
        m_award = GameAward::initWithDic(result.json);
        refresh();
    });
}
