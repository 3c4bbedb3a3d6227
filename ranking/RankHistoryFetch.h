#pragma once

#include <QDateTime>
#include <QObject>

class UserDayRankFetch;

// The Ranking tab's history in the local store: the own day ranks of the
// week (through UserDayRankFetch) and yesterday's province ranking (rank.do
// "allprovincedayrank"), each asked of the host while the store lacks it.
// A reply counts when RankingReply accepts it; its rows are stored (none
// may come) before `stored` announces them, and the page redraws from the
// store. Asking for the provinces again supersedes the request still out:
// its reply is dropped, whatever it holds.
class RankHistoryFetch : public QObject
{
    Q_OBJECT
public:
    enum class Part { Week, Provinces };
    Q_ENUM(Part)

    explicit RankHistoryFetch(QObject *parent = nullptr);

    // Asks for each part the store lacks: the week while
    // RankTabRules::weekNeedsRequest holds for its rows or one of them ranks
    // a walked day at 0 steps, the provinces while no row of yesterday is
    // stored.
    void fetchMissing();
    void fetchWeek();
    void fetchProvinces();
    // The week asked before `lastUpload`, when the host took the last sync's
    // records, is asked again (UserDayRankFetch::askAgainAfterUpload).
    void askAgainAfterUpload(const QDateTime &lastUpload);

signals:
    // An accepted reply of `part` was stored.
    void stored(RankHistoryFetch::Part part);
    // A reply of `part` was refused, unreadable or never came; the store is
    // as it was.
    void failed(RankHistoryFetch::Part part);

private:
    UserDayRankFetch *m_week;
    quint64 m_provinceRequest = 0; // the number of the province request whose reply counts
};
