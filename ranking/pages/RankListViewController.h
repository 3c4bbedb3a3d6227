#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// A page pushed on the Ranking tab that lists ranked rows: a plain table as
// large as the screen, 78-point rows, no section header, no separators
// after the last row, no selection; the tab bar hides while it shows.
class RankListViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    TableView *tableView() const { return m_tableView; }

    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;

protected:
    explicit RankListViewController(QWidget *parent = nullptr);

    void viewWillAppear(bool animated) override;
    // White page under a white-tinted bar with `title`.
    void setUpPage(const QString &title);
    void initview();

private:
    TableView *m_tableView = nullptr;
};
