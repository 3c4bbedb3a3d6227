#include "ranking/UserDayRankFetch.h"

#include "ranking/RankTable.h"
#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"

UserDayRankFetch::UserDayRankFetch(QObject *parent)
    : QObject(parent)
{
}

bool UserDayRankFetch::fetch()
{
    if (m_fetching)
        return false;
    m_fetching = true;
    const RankTable::Window window = RankTable::userDayRankWindow();
    ServiceRequest::send(RankingRequests::userDayRank(window.startMs, window.endMs), this,
                         [this](const HttpResult &result) {
                             m_fetching = false;
                             const auto ranks = RankingReply::userDayRanks(result);
                             if (!ranks) {
                                 emit failed();
                                 return;
                             }
                             if (!ranks->isEmpty())
                                 RankTable::insertUserRankListData(*ranks);
                             emit stored();
                         });
    return true;
}
