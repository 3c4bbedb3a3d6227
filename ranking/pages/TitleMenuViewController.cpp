/*
 * Shows the stage titles in a table built at load, and colours and enables each row from the shown
 * and reached stages given to markStage. A pick on an open row dismisses the owning drop-down
 * before the row and its title are emitted. markStage reloads the table that viewDidLoad creates,
 * so it must come after the page has loaded.
 */
#include "ranking/pages/TitleMenuViewController.h"

#include "platform/ui/TableViewCell.h"
#include "ranking/GameStage.h"
#include "ranking/pages/DropdownMenuView.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

const QColor kShownRed(220, 60, 26);
const QColor kLaterGrey(170, 170, 170);

} // namespace

TitleMenuViewController::TitleMenuViewController(QWidget *parent)
    : ViewController(parent)
{
}

void TitleMenuViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView = new TableView(rect(), TableView::Plain, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_data.clear();
    // Row r holds the r-th stage counted from enrolment, so the rows follow the stage order.
    for (qint32 stage = GameStage::GameStageEnrolment; stage <= GameStage::GameStageFinal; ++stage)
        m_data.append(GameStage::menuTitle(stage));
    m_tableView->reloadData();
}

void TitleMenuViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void TitleMenuViewController::markStage(qint32 shown, qint32 reached)
{
    m_markedStage = shown;
    m_reachedStage = reached;
    m_tableView->reloadData();
}

bool TitleMenuViewController::isRowEnabled(int row) const
{
    // Reached stage 3 opens rows 0 to 2 only; any negative value opens every row.
    return m_reachedStage < 0 || row < m_reachedStage;
}

int TitleMenuViewController::numberOfRows(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *TitleMenuViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // Cells are reused from the table's pool, so the text, colour and enabled state are all set
    // again on every call.
    TableViewCell *cell = table->dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::StyleSubtitle, kCellIdentifier);
    const int row = indexPath.row;
    cell->textLabel()->setText(m_data.value(row));
    QColor colour = Qt::black;
    // The shown stage is one above its row: shown 2 makes row 1 red. Red is checked first, so a
    // shown row past the reached stage stays red while still disabled.
    if (m_markedStage >= 0 && row == m_markedStage - 1)
        colour = kShownRed;
    else if (!isRowEnabled(row))
        colour = kLaterGrey;
    QPalette palette = cell->textLabel()->palette();
    palette.setColor(QPalette::WindowText, colour);
    cell->textLabel()->setPalette(palette);
    cell->setEnabled(isRowEnabled(row));
    return cell;
}

void TitleMenuViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Deselecting comes before the enabled check, so a tap on a closed row still clears its
    // highlight.
    table->deselectRow(indexPath, true);
    if (!isRowEnabled(indexPath.row))
        return;
    // The drop-down frees itself (and this menu) only after this call has
    // returned, so the delegate is told after the menu has closed.
    if (m_dropdownMenuView)
        m_dropdownMenuView->dismiss();
    emit selectAtIndexPath(indexPath, m_data.value(indexPath.row));
}
