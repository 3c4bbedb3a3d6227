/*
 * Drives the Ranking tab's history requests. The week goes through the owned UserDayRankFetch,
 * whose stored and failed signals are re-emitted here tagged Part::Week. The provinces go straight
 * to the host through ServiceRequest; the reply is read by RankingReply and written by RankTable.
 * Callers react only to the stored and failed signals and then read the store.
 */
#include "ranking/RankHistoryFetch.h"

#include "ranking/RankTabRules.h"
#include "ranking/RankTable.h"
#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "ranking/UserDayRankFetch.h"
#include "service/ServiceRequest.h"

RankHistoryFetch::RankHistoryFetch(QObject *parent)
    : QObject(parent)
    , m_week(new UserDayRankFetch(this))
{
    // Parenting m_week to this object ties its lifetime to the fetcher, and these connections add
    // the part tag that the page's handlers switch on.
    connect(m_week, &UserDayRankFetch::stored, this, [this] { emit stored(Part::Week); });
    connect(m_week, &UserDayRankFetch::failed, this, [this] { emit failed(Part::Week); });
}

void RankHistoryFetch::fetchMissing()
{
    const QList<Day_Rank> week = RankTable::weekRows();
    // Both checks read the same rows, taken once. A week that already has every day stored is
    // still asked again when one of those days ranks 0 steps while steps from that day are stored.
    if (RankTabRules::weekNeedsRequest(week) || RankTable::ranksMissWalkedDays(week))
        fetchWeek();
    if (!RankTable::yesterdayProvincesStored())
        fetchProvinces();
}

void RankHistoryFetch::fetchWeek()
{
    m_week->fetch();
}

void RankHistoryFetch::askAgainAfterUpload(const QDateTime &lastUpload)
{
    m_week->askAgainAfterUpload(lastUpload);
}

void RankHistoryFetch::fetchProvinces()
{
    // Each call draws a new number. The reply compares its own number against the latest one, so
    // an earlier request's reply is dropped even if it arrives last.
    const quint64 request = ++m_provinceRequest;
    const RankTable::Window window = RankTable::provinceDayRankWindow();
    ServiceRequest::send(RankingRequests::provinceDayRank(window.startMs, window.endMs), this,
                         [this, request](const HttpResult &result) {
                             if (request != m_provinceRequest)
                                 return;
                             const auto provinces = RankingReply::provinceDayRanks(result);
                             if (!provinces) {
                                 emit failed(Part::Provinces);
                                 return;
                             }
                             // An accepted empty list writes nothing but still emits stored, so
                             // the page redraws from what the store already holds.
                             if (!provinces->isEmpty())
                                 RankTable::insertProvinceRankListData(*provinces);
                             emit stored(Part::Provinces);
                         });
}
