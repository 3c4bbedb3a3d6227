#pragma once

#include "ranking/Game.h"
#include "ranking/GameAward.h"

#include <QObject>

#include <optional>

// The competition page's data: the held competition and award, the two cache
// files, the refresh decision and the competition and award requests. The
// page owns the one-second tick and calls `tick`; it rebuilds its views when
// `refreshed` arrives.
class GamePageData : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 GameRefreshIntervalJoined = 30;     // s
    static constexpr qint64 GameRefreshIntervalNotJoined = 300; // s

    explicit GamePageData(QObject *parent = nullptr);

    // The countdown to `terminateMs` at `nowS`: "00:00:00" once past, else
    // hours (not wrapped), minutes and seconds without leading zeros.
    static QString countdownText(qint64 terminateMs, qint64 nowS);
    // Whether a tick at `nowS` asks again: strictly more than the interval
    // after the last request, or a last request in the future (a clock set
    // back). Joined (any non-zero `alreadyin`) asks every 30 s, else 300 s.
    static bool refreshDue(qint64 nowS, qint64 lastRefreshS, qint32 alreadyin);

    // The card's texts. Times are milliseconds, shown to the minute in the
    // device's zone.
    static QString timeText(qint64 ms);
    static QString gameTimeText(const Game &game);
    static QString gameStateText(const Game &game);
    // "不限等级,免费报名", "5级以上,10健康点".
    static QString conditionText(const Game &game);
    // The own result: points in the points rounds, else steps; "未参加"
    // for a user who has not joined.
    static QString joinText(const Game &game);

    // At load: holds the cached competition (and asks for the award of a
    // finished one when an award file exists), or with no cache asks for the
    // competition once. True when a cache was there.
    bool load();
    // One tick at `nowS` (whole seconds): asks for the competition when due.
    // While no competition is held it still asks, every 300 s.
    void tick(qint64 nowS);
    // Reads the cache again and applies the award rules; emits `refreshed`.
    void refresh();

    const std::optional<Game> &game() const { return m_game; }
    // Only ever the award of the held competition.
    const std::optional<GameAward> &award() const { return m_award; }
    bool hasCache() const;
    qint64 lastRefreshTime() const { return m_lastRefreshTime; }

signals:
    // The held competition (or its absence) was read again; the page
    // rebuilds its header and middle area.
    void refreshed();

private:
    void downloadgamexml();
    void downloadgame();
    void holdCachedGame();
    void refreshAward();

    std::optional<Game> m_game;
    std::optional<GameAward> m_award;
    qint64 m_lastRefreshTime = 0;
    // One award request per competition refresh: an award reply that never
    // matches the competition must not ask again at once, forever.
    bool m_awardAsked = false;
};
