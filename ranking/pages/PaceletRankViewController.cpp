/*
 * Shows today's ranking in one table. The constructor wires the fetch's result into `m_userList`
 * and reloads the table. viewDidLoad sets up the page, builds the table, then starts the single
 * fetch. The table's data source methods read only `m_userList`.
 */
#include "ranking/pages/PaceletRankViewController.h"

#include "ranking/RankTabRules.h"
#include "ranking/TodayRankFetch.h"
#include "ranking/pages/RankItemCell.h"
#include "service/ServiceRequest.h"

PaceletRankViewController::PaceletRankViewController(QWidget *parent)
    : RankListViewController(parent)
    , m_fetch(new TodayRankFetch(this))
{
    // Every completed fetch replaces the whole list with the users RankTabRules keeps and reloads
    // all rows, so an empty answer empties the table.
    connect(m_fetch, &TodayRankFetch::completed, this, [this](const QList<QZUser> &users) {
        m_userList = RankTabRules::listedUsers(users);
        tableView()->reloadData();
    });
}

void PaceletRankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setUpPage(QStringLiteral("今日排名"));
    // The table has to exist before the fetch starts, because the completion handler reloads it.
    initview();
    downloadtodayrank();
}

void PaceletRankViewController::downloadtodayrank()
{
    m_fetch->downloadWithoutSnapshot();
}

int PaceletRankViewController::numberOfRows(TableView *, int)
{
    return int(m_userList.size());
}

TableViewCell *PaceletRankViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // A reused cell of another class casts to null, and then a fresh cell is made with the same
    // identifier.
    auto *cell = qobject_cast<RankItemCell *>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new RankItemCell(kCellIdentifier);
    const QZUser &user = m_userList.at(indexPath.row);
    // The row's place is its table index from 0. The own mark shows only where the user's id
    // equals the signed-in id.
    cell->setQZUser(user, indexPath.row, user.userId == ServiceRequest::userId());
    return cell;
}
