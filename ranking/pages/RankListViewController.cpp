/*
 * Base of the ranked list pages. setUpPage styles the page and sets its title, and initview builds
 * the screen-sized table with this object as both data source and delegate. Row height is fixed at
 * RankRowParts::kRowHeight and there is no section header. Subclasses call setUpPage and then
 * initview in viewDidLoad before loading data.
 */
#include "ranking/pages/RankListViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "ranking/pages/RankRowParts.h"

RankListViewController::RankListViewController(QWidget *parent)
    : ViewController(parent)
{
}

void RankListViewController::setUpPage(const QString &title)
{
    // Without a navigation controller the bar tint is skipped; the background and title are still
    // set.
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    setBackgroundColor(Qt::white);
    setTitle(title);
}

void RankListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The Ranking tab's root page shows the tab bar again when it comes back.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void RankListViewController::initview()
{
    // The table takes the full screen size, not this view's size.
    m_tableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setAllowsSelection(false);
    // An empty footer view means the table draws no separators below the last row.
    m_tableView->setTableFooterView(new QWidget);
}

qreal RankListViewController::heightForRow(TableView *, const IndexPath &)
{
    // Every row has the same height, whatever the table or index path.
    return RankRowParts::kRowHeight;
}

qreal RankListViewController::heightForHeader(TableView *, int)
{
    return 0;
}
