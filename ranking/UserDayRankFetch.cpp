/*
 * Sends one day-rank request at a time and stores its ranks. m_fetching guards the send and
 * m_askedAt dates the last ask. An ask-again that comes while a request is out is parked in
 * m_askAgainAfter and replayed by answered() after the reply is handled.
 */
#include "ranking/UserDayRankFetch.h"

#include "platform/core/Clock.h"
#include "ranking/RankTabRules.h"
#include "ranking/RankTable.h"
#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"

#include <utility>

UserDayRankFetch::UserDayRankFetch(QObject *parent)
    : QObject(parent)
{
}

bool UserDayRankFetch::fetch()
{
    if (m_fetching)
        return false;
    m_fetching = true;
    // Set before sending, so askAgainAfterUpload compares an upload with the start of the request
    // now out.
    m_askedAt = Clock::now();
    const RankTable::Window window = RankTable::userDayRankWindow();
    ServiceRequest::send(RankingRequests::userDayRank(window.startMs, window.endMs), this,
                         [this](const HttpResult &result) {
                             m_fetching = false;
                             const auto ranks = RankingReply::userDayRanks(result);
                             if (!ranks) {
                                 emit failed();
                             } else {
                                 // An empty list writes nothing, yet still counts as stored.
                                 if (!ranks->isEmpty())
                                     RankTable::insertUserRankListData(*ranks);
                                 emit stored();
                             }
                             answered();
                         });
    return true;
}

void UserDayRankFetch::askAgainAfterUpload(const QDateTime &lastUpload)
{
    if (!RankTabRules::askedBeforeUpload(m_askedAt, lastUpload))
        return;
    if (m_fetching)
        m_askAgainAfter = lastUpload;
    else
        fetch();
}

void UserDayRankFetch::answered()
{
    // exchange clears the parked upload before the replay. Since m_fetching is already false, the
    // replay fetches at once instead of parking the same upload again.
    if (const std::optional<QDateTime> upload = std::exchange(m_askAgainAfter, std::nullopt))
        askAgainAfterUpload(*upload);
}
