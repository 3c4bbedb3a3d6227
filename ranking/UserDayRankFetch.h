#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

// Fetches the own day ranks of the seven days before today (rank.do
// "getuserdayrank") and keeps them in the local store. The Ranking tab's
// week chart and Home's weekly average read those rows; whoever finds them
// missing asks here. One request at a time: a second ask while one is out
// sends nothing.
class UserDayRankFetch : public QObject
{
    Q_OBJECT
public:
    explicit UserDayRankFetch(QObject *parent = nullptr);

    // False when a request is still out.
    bool fetch();
    bool isFetching() const { return m_fetching; }
    // Asks again when the last ask went out before `lastUpload`, when the
    // host took the last sync's records: at once, or once the request still
    // out has answered, since its ranks may lack them.
    void askAgainAfterUpload(const QDateTime &lastUpload);

signals:
    // A reply with "RetCode" 0 was stored (it may have held no rows).
    void stored();
    // The reply was refused, unreadable or never came; nothing was stored.
    void failed();

private:
    void answered();

    bool m_fetching = false;
    std::optional<QDateTime> m_askAgainAfter; // the upload to ask again for once answered
    QDateTime m_askedAt;
};
