#include "ranking/pages/GameRankViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "ranking/GameRankFetch.h"
#include "ranking/pages/GameUserCell.h"
#include "ranking/pages/RankRowParts.h"
#include "service/ServiceRequest.h"

GameRankViewController::GameRankViewController(QWidget *parent)
    : ViewController(parent)
    , m_fetch(new GameRankFetch(this))
{
    connect(m_fetch, &GameRankFetch::completed, this, [this](const QList<GameUser> &users) {
        m_userList = users;
        m_tableView->reloadData();
    });
}

void GameRankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController *nav = navigationController()) {
        nav->navigationBar()->setTranslucent(true);
        nav->navigationBar()->setTintColor(Qt::white);
    }
    setBackgroundColor(Qt::white);
    setTitle(GameStage::liveRankingTitle(0));
    m_gameStatus = GameStage::GameStageEnrolment;
    initview();
    downloadgameuserlist();
}

void GameRankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void GameRankViewController::initview()
{
    m_tableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setAllowsSelection(false);
    m_tableView->setTableFooterView(new QWidget);
}

void GameRankViewController::downloadgameuserlist()
{
    const std::optional<Game> game = m_fetch->download();
    if (!game)
        return;
    m_gameStatus = game->status;
    setTitle(GameStage::liveRankingTitle(m_gameStatus));
}

int GameRankViewController::numberOfRows(TableView *, int)
{
    return m_userList ? int(m_userList->size()) : 0;
}

TableViewCell *GameRankViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<GameUserCell *>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new GameUserCell(kCellIdentifier);
    const GameUser &user = m_userList->at(indexPath.row);
    const qint64 ownId = ServiceRequest::userId();
    cell->setGameUser(user, indexPath.row, m_gameStatus, ownId != 0 && user.qzUserId == ownId);
    return cell;
}

qreal GameRankViewController::heightForRow(TableView *, const IndexPath &)
{
    return RankRowParts::kRowHeight;
}

qreal GameRankViewController::heightForHeader(TableView *, int)
{
    return 0;
}
