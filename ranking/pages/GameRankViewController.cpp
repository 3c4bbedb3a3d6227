/*
 * Shows the live ranking table of the current competition. The constructor connects the fetch's
 * completed signal so that it stores the users and reloads the table. viewDidLoad sets a
 * provisional title and builds the table, then calls downloadgameuserlist. That call retitles the
 * page from the status of the returned game. The table callbacks read m_userList, which stays
 * empty until a reply arrives, so the table has no rows before then.
 */
#include "ranking/pages/GameRankViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ranking/GameRankFetch.h"
#include "ranking/pages/GameUserCell.h"
#include "service/ServiceRequest.h"

GameRankViewController::GameRankViewController(QWidget *parent)
    : RankListViewController(parent)
    , m_fetch(new GameRankFetch(this))
{
    connect(m_fetch, &GameRankFetch::completed, this, [this](const QList<GameUser> &users) {
        m_userList = users;
        tableView()->reloadData();
    });
}

void GameRankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTranslucent(true);
    // The title for status 0 is provisional; downloadgameuserlist replaces it once a game is
    // returned.
    setUpPage(GameStage::liveRankingTitle(0));
    m_gameStatus = GameStage::GameStageEnrolment;
    initview();
    downloadgameuserlist();
}

void GameRankViewController::downloadgameuserlist()
{
    // The returned game sets the status and title at once. The user list arrives separately,
    // through the completed signal.
    const std::optional<Game> game = m_fetch->download();
    // Without a game, the page keeps the enrolment status and the provisional title.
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
    // An own id of 0 never marks a row, so a user whose qzUserId is 0 is not taken as the viewer.
    cell->setGameUser(user, indexPath.row, m_gameStatus, ownId != 0 && user.qzUserId == ownId);
    return cell;
}
