#pragma once

#include "ranking/GameStageList.h"
#include "ranking/pages/RankListViewController.h"

// What the schedule review and the current-stage list share: a stage's
// participants from GameStageList, laid out by stage (the enrolled, the
// qualifying, the points rounds' four groups of three, the semifinal's
// three pairs, the three finalists) in the ranking's cells.
class GameStageListViewController : public RankListViewController
{
    Q_OBJECT
public:
    static inline const QString kRankItemIdentifier = QStringLiteral("UITableViewCellIdentifierKey1");
    static inline const QString kIntegralIdentifier = QStringLiteral("UITableViewCellIdentifierKey2");
    static inline const QString kJoinIdentifier = QStringLiteral("UITableViewCellIdentifierKey3");
    static constexpr int kGroupHeaderHeight = 30;

    qint64 gameId() const { return m_gameId; }
    void setGameId(qint64 gameId) { m_gameId = gameId; }
    qint32 mGameStatus() const { return m_list->stage(); }
    void setMGameStatus(qint32 status) { m_initialStatus = status; }
    GameStageList *stageList() const { return m_list; }

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    QString titleForHeader(TableView *table, int section) override;
    qreal heightForHeader(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    explicit GameStageListViewController(QWidget *parent = nullptr);

    // The stage the opener set, before the page has loaded.
    qint32 initialStatus() const { return m_initialStatus; }
    // Shows `stage` (the table empties at once) and asks for its list.
    bool judgeTitleAndRequest(qint32 stage);

private:
    GameStageList *m_list = nullptr;
    qint64 m_gameId = 0;
    qint32 m_initialStatus = 0;
};
