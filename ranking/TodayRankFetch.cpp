#include "ranking/TodayRankFetch.h"

#include "platform/core/Clock.h"
#include "ranking/RankTabRules.h"
#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "ranking/TodayRankSnapshot.h"
#include "service/ServiceRequest.h"

namespace {

bool throttled(const QDateTime &now, const QDateTime &lastUpload)
{
    const QDateTime last = TodayRankSnapshot::read().ranktime;
    // A snapshot asked before the host had the last sync's records ranks
    // without them: it holds nothing back.
    if (!last.isValid() || RankTabRules::askedBeforeUpload(last, lastUpload))
        return false;
    const qint64 elapsed = now.toSecsSinceEpoch() - last.toSecsSinceEpoch();
    // A snapshot dated after now (the clock was set back) is stale, not fresh.
    return elapsed >= 0 && elapsed < TodayRankFetch::kRefreshIntervalS;
}

} // namespace

TodayRankFetch::TodayRankFetch(QObject *parent)
    : QObject(parent)
{
}

bool TodayRankFetch::downloadtodayrank(const QDateTime &lastUpload)
{
    if (throttled(Clock::now(), lastUpload))
        return false;
    send(true);
    return true;
}

void TodayRankFetch::downloadWithoutSnapshot()
{
    send(false);
}

void TodayRankFetch::send(bool keepSnapshot)
{
    const QDateTime askedAt = Clock::now();
    const qint64 ownId = ServiceRequest::userId();
    ServiceRequest::send(RankingRequests::appRank(askedAt.date()), this,
                         [this, keepSnapshot, ownId, askedAt](const HttpResult &result) {
                             const std::optional<QList<QZUser>> users = RankingReply::appRank(result);
                             if (!users) {
                                 emit failed();
                                 return;
                             }
                             if (keepSnapshot)
                                 keepOwnPlace(*users, ownId, askedAt);
                             emit completed(*users);
                         });
}

void TodayRankFetch::keepOwnPlace(const QList<QZUser> &users, qint64 ownId, const QDateTime &askedAt)
{
    // A later request answered first: its snapshot is the newer one.
    const QDateTime kept = TodayRankSnapshot::read().ranktime;
    if (kept.isValid() && kept > askedAt && kept <= Clock::now())
        return;
    for (qsizetype index = 0; index < users.size(); ++index) {
        if (users[index].userId != ownId)
            continue;
        TodayRankSnapshot snapshot;
        snapshot.ranktime = askedAt;
        snapshot.rank = qint32(index + 1);
        // The distance to the leader is kept as a 32-bit difference.
        snapshot.rankmiss = qint32(quint32(users.first().todaySteps) - quint32(users[index].todaySteps));
        snapshot.ranktotal = qint32(users.size());
        snapshot.write();
        return;
    }
}
