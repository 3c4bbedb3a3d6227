/*
 * A table data source over GameStageList. The section, row and header callbacks pass straight
 * through to m_list. cellForRow picks the cell type and its data from the stage the list currently
 * holds. judgeTitleAndRequest sends the request and reloads at once. When the list later arrives,
 * the stored signal reloads the table again.
 */
#include "ranking/pages/GameStageListViewController.h"

#include "ranking/GameStage.h"
#include "ranking/pages/GameJionUserCell.h"
#include "ranking/pages/RankItemCell.h"
#include "ranking/pages/UserIntegralCell.h"
#include "service/ServiceRequest.h"

namespace {

// Returns a queued cell of type Cell if the table has one for the identifier. Otherwise it creates
// a new one, which includes the case where the queued cell is another type and qobject_cast yields
// null.
template <typename Cell>
Cell *reused(TableView *table, const QString &identifier)
{
    auto *cell = qobject_cast<Cell *>(table->dequeueReusableCell(identifier));
    return cell ? cell : new Cell(identifier);
}

// Compares a row's user id with the signed-in user's id from ServiceRequest.
bool isOwn(qint64 userId)
{
    return userId == ServiceRequest::userId();
}

} // namespace

GameStageListViewController::GameStageListViewController(QWidget *parent)
    : RankListViewController(parent)
    , m_list(new GameStageList(this))
{
    connect(m_list, &GameStageList::stored, this, [this] { tableView()->reloadData(); });
}

bool GameStageListViewController::judgeTitleAndRequest(qint32 stage)
{
    const bool sent = m_list->request(m_gameId, stage);
    // Reloading right away makes the table reflect the new stage before the reply arrives.
    tableView()->reloadData();
    return sent;
}

int GameStageListViewController::numberOfSections(TableView *)
{
    return m_list->numberOfSections();
}

int GameStageListViewController::numberOfRows(TableView *, int section)
{
    return m_list->numberOfRows(section);
}

QString GameStageListViewController::titleForHeader(TableView *, int section)
{
    return m_list->titleForHeader(section);
}

qreal GameStageListViewController::heightForHeader(TableView *, int section)
{
    // A section with an empty title gets a header height of 0; a titled one gets 30.
    return m_list->titleForHeader(section).isEmpty() ? 0 : kGroupHeaderHeight;
}

TableViewCell *GameStageListViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    const int section = indexPath.section;
    switch (m_list->stage()) {
    case GameStage::GameStageEnrolment: {
        auto *cell = reused<GameJionUserCell>(table, kJoinIdentifier);
        // A missing user becomes a default QZUser, so the cell is still filled.
        const QZUser user = m_list->joinUser(row).value_or(QZUser());
        cell->setQZUser(user, row, isOwn(user.userId));
        return cell;
    }
    case GameStage::GameStageSemifinal: {
        auto *cell = reused<RankItemCell>(table, kRankItemIdentifier);
        // Semifinal rows never carry the own-row mark.
        cell->Semifinal(m_list->semifinalUser(section, row).value_or(SemifinalUser()), row, false);
        return cell;
    }
    case GameStage::GameStageQualifying:
    case GameStage::GameStageFinal: {
        auto *cell = reused<RankItemCell>(table, kRankItemIdentifier);
        const std::optional<EliminatereUser> user = m_list->eliminatereUser(row);
        // The own mark needs a real user, so a default's id is never compared.
        cell->setEliminatere(user.value_or(EliminatereUser()), row, user && isOwn(user->userId));
        return cell;
    }
    // Every stage not listed above uses the integral cell, without the own mark.
    default: {
        auto *cell = reused<UserIntegralCell>(table, kIntegralIdentifier);
        cell->setIntegralUser(m_list->integralUser(section, row), false);
        return cell;
    }
    }
}
