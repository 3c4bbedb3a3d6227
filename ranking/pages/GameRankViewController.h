#pragma once

#include "ranking/GameStage.h"
#include "ranking/GameUser.h"
#include "ranking/pages/RankListViewController.h"

#include <optional>

class GameRankFetch;

// The live ranking of the current competition: each participant with place,
// avatar, nickname and the stage's value, the own row marked. The
// competition comes from the competition page's cache; without one the page
// stays empty, titled "实时排行榜", and asks for nothing. Fetched once.
class GameRankViewController : public RankListViewController
{
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("UITableViewCellIdentifierKey2");

    explicit GameRankViewController(QWidget *parent = nullptr);

    // Absent until the first successful reply.
    const std::optional<QList<GameUser>> &userList() const { return m_userList; }
    qint32 mGameStatus() const { return m_gameStatus; }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void downloadgameuserlist();

    GameRankFetch *m_fetch = nullptr;
    std::optional<QList<GameUser>> m_userList;
    qint32 m_gameStatus = GameStage::GameStageEnrolment;
};
