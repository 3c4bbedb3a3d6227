#pragma once

#include "ranking/QZUser.h"

#include <QDateTime>
#include <QList>
#include <QObject>

// Fetches today's ranking of all users (register.do "apprank"). The
// throttled fetch of the Ranking tab and the share card goes out only when
// the snapshot is at least kRefreshIntervalS old (or dated after now, as
// after the clock was set back, or asked before the host took the last
// sync's records) and keeps the own place as the snapshot when the reply
// lists the own user, unless a request asked later has answered already; the list page's fetch has no throttle and
// writes nothing. Every reply with "RetCode" 0 is announced, own user found
// or not, and so is every fetch that ended without one.
class TodayRankFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalS = 601;

    explicit TodayRankFetch(QObject *parent = nullptr);

    // The throttled fetch; false when the throttle held it back.
    // `lastUpload` is when the host last took a sync's records (invalid when
    // never): a snapshot asked before then holds nothing back.
    bool downloadtodayrank(const QDateTime &lastUpload);
    // The list page's fetch.
    void downloadWithoutSnapshot();

signals:
    // A reply with "RetCode" 0; `users` in the reply's order.
    void completed(const QList<QZUser> &users);
    // The reply was refused, unreadable or never came; nothing was kept.
    void failed();

private:
    void send(bool keepSnapshot);
    static void keepOwnPlace(const QList<QZUser> &users, qint64 ownId, const QDateTime &askedAt);
};
