/*
 * Runs the shared relation list page. On load it picks the title from the own-page flag and asks
 * the FollowList to load the subclass's kind for the stored user ID. It then builds a full-screen
 * table served by this controller. Each loaded signal reloads the table. Rows are FansListCells
 * filled from the user JSON objects, and a tap pushes that user's home page.
 */
#include "circle/pages/FollowListController.h"

#include "circle/RelationRequests.h"
#include "circle/pages/FansListCell.h"
#include "circle/pages/MyHomePageController.h"
#include "platform/ui/Screen.h"

FollowListController::FollowListController(QWidget *parent)
    : ViewController(parent)
{
    connect(&m_followList, &FollowList::loaded, this, [this] { m_myTableView->reloadData(); });
}

void FollowListController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(m_isMyFansPage ? ownTitle() : otherTitle());
    m_followList.load(listKind(), m_userID);
    setBackgroundColor(Qt::white);
    m_myTableView = new TableView(TableView::Plain, this);
    m_myTableView->setGeometry(0, 0, Screen::width(), Screen::height());
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
}

int FollowListController::numberOfRows(TableView *, int)
{
    return int(m_followList.users().size());
}

qreal FollowListController::heightForRow(TableView *, const IndexPath &)
{
    return FansListCell::kHeight;
}

TableViewCell *FollowListController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<FansListCell *>(table->dequeueReusableCell(FansListCell::ReuseIdentifier));
    if (!cell)
        cell = new FansListCell;
    // QList::value gives an empty QJsonObject for a row past the list, so a stale row index fills
    // a blank cell instead of reading out of range.
    cell->configureCellWithDic(m_followList.users().value(indexPath.row));
    return cell;
}

void FollowListController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<FansListCell *>(table->cellForRow(indexPath));
    if (!cell)
        return;
    auto *page = new MyHomePageController;
    const qint64 ownId = RelationRequests::ownUserId();
    const bool own = cell->userID() == ownId;
    page->setUserID(QString::number(own ? ownId : cell->userID()));
    page->setIsMyHomePage(own);
    pushPage(page);
}
