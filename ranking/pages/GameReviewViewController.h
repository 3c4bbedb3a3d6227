#pragma once

#include "ranking/pages/DropdownMenuView.h"
#include "ranking/pages/GameStageListViewController.h"

#include <QPointer>

class Button;
class QLabel;

// The schedule review: the title button "赛程回顾" opens the stage menu, the
// label under it names the shown stage, and the table lists that stage's
// participants. It opens on the stage the opener passes.
class GameReviewViewController : public GameStageListViewController
{
    Q_OBJECT
public:
    static constexpr int kMenuRowHeight = 44;

    explicit GameReviewViewController(QWidget *parent = nullptr);

    // The stage the competition has reached: the menu opens every stage up
    // to it.
    qint32 currentStatus() const { return m_currentStatus; }
    void setCurrentStatus(qint32 status) { m_currentStatus = status; }
    Button *titleButton() const { return m_titleButton; }
    QLabel *gameTitleLabel() const { return m_gameTitleLabel; }
    // The stage menu while it is shown.
    DropdownMenuView *menu() const { return m_menu; }

    // A stage picked from the menu: row r shows stage r + 1.
    void selectAtIndexPath(const IndexPath &indexPath, const QString &title);

protected:
    void viewDidLoad() override;

private:
    static Button *titleViewWithNickname(const QString &text);
    void initSubViews();
    void showStage(qint32 stage);
    void titleClick();

    qint32 m_currentStatus = 0;
    Button *m_titleButton = nullptr;
    QLabel *m_gameTitleLabel = nullptr;
    QPointer<DropdownMenuView> m_menu;
};
