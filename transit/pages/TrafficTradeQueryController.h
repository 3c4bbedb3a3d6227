#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// "交易查询": an early form of the trade-record list, kept as built. It
// shows ten trade rows that nothing fills; no control of the app opens it.
class TrafficTradeQueryController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    static inline const QString kReuseIdentifier = QStringLiteral("TradeQueryReuse");

    explicit TrafficTradeQueryController(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    TableView *m_tableView = nullptr;
};
