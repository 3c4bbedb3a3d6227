#include "ranking/GamePageData.h"

#include "platform/core/Clock.h"
#include "ranking/GameCache.h"
#include "ranking/GameStage.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QFile>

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
    const qint64 end = terminateMs / 1000;
    if (end < nowS)
        return QStringLiteral("00:00:00");
    const qint64 d = end - nowS;
    return QStringLiteral("%1:%2:%3").arg(d / 3600).arg((d % 3600) / 60).arg(d % 60);
}

bool GamePageData::refreshDue(qint64 nowS, qint64 lastRefreshS, qint32 alreadyin)
{
    const qint64 interval = alreadyin != 0 ? GameRefreshIntervalJoined : GameRefreshIntervalNotJoined;
    const qint64 since = nowS - lastRefreshS;
    return since < 0 || since > interval;
}

bool GamePageData::hasCache() const
{
    return QFile::exists(GameCache::gamePath());
}

bool GamePageData::load()
{
    m_lastRefreshTime = 0;
    if (!hasCache()) {
        downloadgamexml();
        return false;
    }
    holdCachedGame();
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
    if (m_lastRefreshTime == 0 && !m_game)
        m_lastRefreshTime = Clock::nowMs() / 1000;
    ServiceRequest::send(RankingRequests::activeGame(), this, [this](const HttpResult &result) {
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
}

void GamePageData::refresh()
{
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
    if (haveFile && m_award && m_award->gameId == m_game->gameId) {
        if (const std::optional<GameAward> stored = GameCache::cachedAward())
            m_award = stored;
        return;
    }
    if (m_awardAsked)
        return;
    m_awardAsked = true;
    // With an award file (of another competition, or none held yet) the
    // reply is shown at once; without one it is only stored, and the next
    // competition refresh asks again to show it.
    downloadgame(haveFile);
}

void GamePageData::downloadgame(bool thenRefresh)
{
    const qint64 gameId = m_game ? m_game->gameId : 0;
    ServiceRequest::send(RankingRequests::gameAward(gameId), this, [this, thenRefresh](const HttpResult &result) {
        if (!isAward(result) || !GameCache::writeAward(result.json))
            return;
        if (!thenRefresh)
            return;
        m_award = GameAward::initWithDic(result.json);
        refresh();
    });
}
