/*
 * Builds a full-screen white table page whose rows are the names a subclass sets. A tap deselects
 * the row and passes the row and its name to the subclass's didPick. setNames works before or
 * after viewDidLoad, because the table reloads only once it exists.
 */
#include "account/pages/ChoiceListViewController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>

ChoiceListViewController::ChoiceListViewController(QWidget *parent)
    : ViewController(parent)
{
}

void ChoiceListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    initTableView();
}

void ChoiceListViewController::initTableView()
{
    // The table covers the whole screen, and this page acts as both its data source and its
    // delegate.
    m_tableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
}

void ChoiceListViewController::setNames(const QStringList &names)
{
    m_names = names;
    // Before viewDidLoad the table is still null, so the names are only stored.
    if (m_tableView)
        m_tableView->reloadData();
}

int ChoiceListViewController::numberOfRows(TableView *, int) { return int(m_names.size()); }

TableViewCell *ChoiceListViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // Every cell shares one reuse id, so a dequeued cell is simply refilled. value() gives an
    // empty text for a row past the end of the names.
    const QString reuse = QStringLiteral("reuse");
    TableViewCell *cell = table->dequeueReusableCell(reuse);
    if (!cell)
        cell = new TableViewCell(TableViewCell::StyleDefault, reuse);
    cell->textLabel()->setText(m_names.value(indexPath.row));
    return cell;
}

void ChoiceListViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // A row outside the current names never reaches didPick.
    if (indexPath.row >= 0 && indexPath.row < m_names.size())
        didPick(indexPath.row, m_names.at(indexPath.row));
}
