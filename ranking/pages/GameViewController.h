#pragma once

#include "platform/ui/ViewController.h"
#include "ranking/pages/GameOverView.h"
#include "ranking/pages/WBGameView.h"

#include <QHash>
#include <QPointer>

class Button;
class GameActions;
class GamePageData;
class QLabel;
class QScrollArea;
class Timer;

// The competition page: a top bar with the schedule review, the
// competition's name and enrol button, the card of a running competition or
// the winners of a finished one, and four buttons to the prize scheme, the
// rules, the sponsor and the next competition. A one-second tick counts
// down to the end of the stage and refreshes the competition; it runs only
// while the page is on screen and ends with the page.
class GameViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kContentHeight = 540;
    static constexpr int kTopBarHeight = 50;
    static constexpr int kMiddleHeight = 350;
    static constexpr int kTickMs = 1000;
    static inline const QColor kAccentRed = QColor(220, 60, 26);

    explicit GameViewController(QWidget *parent = nullptr);

    GamePageData *data() const { return m_data; }
    QLabel *mGameNameLabel() const { return m_gameNameLabel; }
    Button *enrollbutton() const { return m_enrollButton; }
    Button *reviewButton() const { return m_reviewButton; }
    QWidget *middleView() const { return m_middleView; }
    WBGameView *gameView() const { return m_gameView; }
    GameOverView *gameOverView() const { return m_gameOverView; }
    QLabel *nogameImageView() const { return m_nogameImageView; }
    // "Bonus_scheme", "Game_rule", "Sponsors", "Next_up" in that order.
    const QList<Button *> &bottomButtons() const { return m_bottomButtons; }
    Timer *timer() const { return m_timer; }
    // The enrol button's background: accent red when it can be used.
    QColor enrollColour() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void wbInitSubViews();
    QWidget *topBar(int width);
    void addBottomButtons(QWidget *content, int top, int width);
    void timerFired();
    void wbRefreshForGame();
    void updateHeader();
    void setEnrollState(bool enabled, const QString &title);
    void showGameView();
    void showGameOverView();
    void clearMiddle();
    void setHeart(Button *heart, QLabel *likeLabel);

    void handleGameReviewBtn();
    void wbPKbtnClick();
    void wbPKRankbtnClick();
    void ilike(Button *heart);
    void likeAnswered(bool accepted, quint64 like);
    void enroll();

    GamePageData *m_data = nullptr;
    GameActions *m_actions = nullptr;
    // The heart of each like still out: a refused like gives that heart
    // back to the user, whichever card shows now.
    QHash<quint64, QPointer<Button>> m_tappedHearts;
    Timer *m_timer = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_gameNameLabel = nullptr;
    Button *m_enrollButton = nullptr;
    Button *m_reviewButton = nullptr;
    QWidget *m_middleView = nullptr;
    QPointer<WBGameView> m_gameView;
    QPointer<GameOverView> m_gameOverView;
    QLabel *m_nogameImageView = nullptr;
    QList<Button *> m_bottomButtons;
};
