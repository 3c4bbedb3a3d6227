/*
 * Shows a fixed list of kRows trade rows under the title "交易查询", with no data behind them.
 */
#include "transit/pages/TrafficTradeQueryController.h"

#include "platform/ui/Screen.h"
#include "transit/pages/TradeQueryCell.h"
#include "transit/pages/TransitNavigationLook.h"

TrafficTradeQueryController::TrafficTradeQueryController(QWidget *parent)
    : ViewController(parent)
{
}

void TrafficTradeQueryController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("交易查询"));
    setBackgroundColor(Qt::white);
    TransitNavigationLook::apply(this);
    m_tableView = new TableView(QRect(QPoint(0, 0), Screen::size()), TableView::Plain, view());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(TradeQueryCell::kRowHeight);
}

int TrafficTradeQueryController::numberOfRows(TableView *, int)
{
    // A constant, so the list never grows or shrinks.
    return kRows;
}

TableViewCell *TrafficTradeQueryController::cellForRow(TableView *table, const IndexPath &)
{
    // The rows keep the texts they are built with: nothing configures them.
    auto *cell = qobject_cast<TradeQueryCell *>(table->dequeueReusableCell(kReuseIdentifier));
    // Cells are made and dequeued with this controller's own identifier rather than
    // TradeQueryCell's default, so the dequeue finds the cells made here.
    return cell ? cell : new TradeQueryCell(kReuseIdentifier);
}

qreal TrafficTradeQueryController::heightForRow(TableView *, const IndexPath &)
{
    return TradeQueryCell::kRowHeight;
}
