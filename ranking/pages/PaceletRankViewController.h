#pragma once

#include "ranking/QZUser.h"
#include "ranking/pages/RankListViewController.h"

class TodayRankFetch;

// Today's full ranking: the users with at least 1000 steps, at most 121, in
// ranking order with place, avatar, nickname and steps, the own row marked.
// Fetched once, without the throttle and without touching the snapshot.
class PaceletRankViewController : public RankListViewController
{
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("UITableViewCellIdentifierKey1");

    explicit PaceletRankViewController(QWidget *parent = nullptr);

    QList<QZUser> userList() const { return m_userList; }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void downloadtodayrank();

    TodayRankFetch *m_fetch = nullptr;
    QList<QZUser> m_userList;
};
