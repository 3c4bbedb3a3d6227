#include "ranking/pages/PaceletRankViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "ranking/RankTabRules.h"
#include "ranking/TodayRankFetch.h"
#include "ranking/pages/RankItemCell.h"
#include "service/ServiceRequest.h"

PaceletRankViewController::PaceletRankViewController(QWidget *parent)
    : ViewController(parent)
    , m_fetch(new TodayRankFetch(this))
{
    connect(m_fetch, &TodayRankFetch::completed, this, [this](const QList<QZUser> &users) {
        m_userList = RankTabRules::listedUsers(users);
        m_tableView->reloadData();
    });
}

void PaceletRankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("今日排名"));
    initview();
    downloadtodayrank();
}

void PaceletRankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The Ranking tab's root page shows the tab bar again when it comes back.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void PaceletRankViewController::initview()
{
    m_tableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setAllowsSelection(false);
    m_tableView->setTableFooterView(new QWidget);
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
    auto *cell = qobject_cast<RankItemCell *>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new RankItemCell(kCellIdentifier);
    const QZUser &user = m_userList.at(indexPath.row);
    cell->setQZUser(user, indexPath.row, user.userId == ServiceRequest::userId());
    return cell;
}

qreal PaceletRankViewController::heightForRow(TableView *, const IndexPath &)
{
    return RankItemCell::kRowHeight;
}

qreal PaceletRankViewController::heightForHeader(TableView *, int)
{
    return 0;
}
