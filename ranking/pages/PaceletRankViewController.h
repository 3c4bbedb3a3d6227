#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ranking/QZUser.h"

class TodayRankFetch;

// Today's full ranking: the users with at least 1000 steps, at most 121, in
// ranking order with place, avatar, nickname and steps, the own row marked.
// Fetched once, without the throttle and without touching the snapshot.
class PaceletRankViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("UITableViewCellIdentifierKey1");

    explicit PaceletRankViewController(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    QList<QZUser> userList() const { return m_userList; }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initview();
    void downloadtodayrank();

    TableView *m_tableView = nullptr;
    TodayRankFetch *m_fetch = nullptr;
    QList<QZUser> m_userList;
};
