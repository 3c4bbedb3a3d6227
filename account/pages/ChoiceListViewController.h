#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

// A white page with one plain table of choices, one row each ("reuse"
// cells of the default style). The region pickers and the gender, height
// and weight editors fill it with their choices and say what a tap does.
class ChoiceListViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    explicit ChoiceListViewController(QWidget *parent = nullptr);

    TableView *wbTableView() const { return m_tableView; }
    QStringList names() const { return m_names; }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void setNames(const QStringList &names);
    virtual void didPick(int row, const QString &name) = 0;

private:
    void initTableView();

    TableView *m_tableView = nullptr;
    QStringList m_names;
};
