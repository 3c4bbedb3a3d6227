/*
 * The main competition page. A scroll area holds the competition name, the enrol button and the
 * top bar with the review button. Below them are a middle area swapped between a WBGameView card
 * and a GameOverView, and four bottom buttons. A no-game picture covers the page while no game is
 * held. GamePageData holds the competition, and its refreshed signal rebuilds the header and the
 * middle area through wbRefreshForGame. A Timer runs only while the page is visible: it updates
 * the countdown and ticks the data. GameActions answers likes and enrolments by signal, and each
 * like answer is matched to its heart by the id that like() returned.
 */
#include "ranking/pages/GameViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/Localized.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "ranking/GameActions.h"
#include "ranking/GamePageData.h"
#include "ranking/GameStage.h"
#include "ranking/pages/AwardViewController.h"
#include "ranking/pages/GameOverView.h"
#include "ranking/pages/GameRankViewController.h"
#include "ranking/pages/GameReviewViewController.h"
#include "ranking/pages/GameViewParts.h"
#include "ranking/pages/NextViewController.h"
#include "ranking/pages/PKRemaindViewController.h"
#include "ranking/pages/RulesViewController.h"
#include "ranking/pages/SupporterViewController.h"
#include "ranking/pages/WBGameView.h"

#include <QLabel>
#include <QPainterPath>
#include <QScrollArea>

namespace {

const QColor kPageGrey = QColor::fromRgbF(0.93, 0.93, 0.93);
const QColor kBarRed = QColor::fromRgbF(0.85, 0.23, 0.10);
const QColor kTopBarGrey(231, 231, 231);
const QColor kLightGrey(200, 200, 200);
const QColor kSystemGrey(142, 142, 147);
const QString kNoGameImage = QStringLiteral("noGame_Image");
constexpr int kNavigationBottom = 64;
constexpr int kTabBarHeight = 49;
constexpr int kBottomButtonHeight = 35;

// Both the Window and Button roles are set, so plain widgets and buttons fill with the colour.
// enrollColour reads the Button role back.
void fill(QWidget *view, const QColor &colour)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    view->setPalette(palette);
}

QWidget *line(QWidget *parent, const QRect &frame)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    fill(view, kLightGrey);
    return view;
}

Button *textButton(QWidget *parent, const QRect &frame, const QString &title, const QColor &colour)
{
    auto *button = new Button(parent);
    button->setGeometry(frame);
    button->setText(title);
    button->setTitleColor(colour);
    return button;
}

// Rounds a widget's corners by clipping it.
void roundCorners(QWidget *view, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(view->rect()), radius, radius);
    // The mask is cut from the widget's current rect, so this must run after its geometry is set.
    view->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Skips null labels, because a card created for a given stage may leave some of its label
// accessors returning null.
void setText(QLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}

// Whole seconds, truncated from Clock's milliseconds; the countdown and the data tick both use
// this unit.
qint64 nowSeconds()
{
    return Clock::nowMs() / 1000;
}

} // namespace

GameViewController::GameViewController(QWidget *parent)
    : ViewController(parent)
    , m_data(new GamePageData(this))
    , m_actions(new GameActions(this))
{
    connect(m_data, &GamePageData::refreshed, this, &GameViewController::wbRefreshForGame);
    connect(m_actions, &GameActions::likeAnswered, this, &GameViewController::likeAnswered);
    // Only an accepted enrolment changes the button; a refusal leaves it enabled.
    connect(m_actions, &GameActions::enrollAnswered, this, [this](bool accepted) {
        if (accepted)
            setEnrollState(false, QStringLiteral("已报名"));
    });
}

void GameViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(kPageGrey);
    if (NavigationController *nav = navigationController()) {
        NavigationBar *bar = nav->navigationBar();
        bar->setBarTintColor(kBarRed);
        // The back item in white, readable on the red bar.
        bar->setTintColor(Qt::white);
        bar->setTranslucent(true);
        QFont titleFont = font();
        titleFont.setPixelSize(18);
        bar->setTitleTextAttributes(Qt::white, titleFont);
    }
    // The tick is the page's child: it ends with the page once the page
    // leaves the navigation stack.
    m_timer = new Timer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &Timer::timeout, this, &GameViewController::timerFired);
    wbInitSubViews();
}

void GameViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->show();
    // One tick runs at once, so the countdown is current before the first interval passes.
    timerFired();
    m_timer->start();
}

void GameViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Stopping here keeps the countdown and data ticks from running while the page is hidden.
    m_timer->stop();
}

void GameViewController::wbInitSubViews()
{
    const int width = Screen::width();
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area begins under the 64-high navigation area and runs to the screen's bottom.
    m_scroll->setGeometry(0, kNavigationBottom, width, Screen::height() - kNavigationBottom);
    auto *content = new QWidget;
    content->resize(width, kContentHeight);
    fill(content, kPageGrey);

    const int nameTop = kTopBarHeight + 10;
    m_gameNameLabel = GameViewParts::label(content, QRect(10, nameTop, 200, 40), QString(), 16);
    m_enrollButton = textButton(content, QRect(width - 110, nameTop + 5, 90, 30), QStringLiteral("我要报名"), Qt::white);
    // The title stays white when disabled too, so the grey "已报名" and "已结束" states remain readable.
    m_enrollButton->setTitleColor(Qt::white, Button::Disabled);
    roundCorners(m_enrollButton, 5);

    // The separator line sits 5 below the 40-high name row, and the middle area starts just under
    // it.
    const int lineTop = nameTop + 40 + 5;
    line(content, QRect(0, lineTop, width, 1));
    m_middleView = new QWidget(content);
    m_middleView->setGeometry(0, lineTop + 1, width, kMiddleHeight);
    // The bottom buttons start 10 below the middle area.
    addBottomButtons(content, lineTop + 1 + kMiddleHeight + 10, width);
    // Put last, over what it covers; it scrolls with the content.
    topBar(width)->setParent(content);
    m_scroll->setWidget(content);

    m_nogameImageView = new Label(this);
    // The no-game picture stops 49 short of the bottom so the tab bar stays uncovered. It is a
    // child of the page, not of the scrolled content.
    m_nogameImageView->setGeometry(0, kNavigationBottom, width, Screen::height() - kNavigationBottom - kTabBarHeight);
    m_nogameImageView->setPixmap(Images::imageNamed(kNoGameImage, m_nogameImageView->size()));
    m_nogameImageView->setScaledContents(true);

    m_data->load();
    // Refreshing directly lays out the header and middle area even if load emits nothing.
    wbRefreshForGame();
}

QWidget *GameViewController::topBar(int width)
{
    auto *bar = new QWidget;
    bar->setGeometry(0, 0, width, kTopBarHeight);
    fill(bar, kTopBarGrey);
    GameViewParts::label(bar, QRect(10, 5, 180, 40), Localized::text("Current_Competition"), 16);
    m_reviewButton = textButton(bar, QRect(width - 110, 10, 90, 30), Localized::text("Schedule_review"), Qt::black);
    fill(m_reviewButton, Qt::white);
    roundCorners(m_reviewButton, 10);
    connect(m_reviewButton, &Button::clicked, this, &GameViewController::handleGameReviewBtn);
    return bar;
}

void GameViewController::addBottomButtons(QWidget *content, int top, int width)
{
    // The four buttons share the width equally. On a 375-wide screen, quarter is 93, so buttons
    // start at 0, 93, 186 and 279. The separators fall at 375 * i / 4, which is 93, 187 and 281.
    const int quarter = width / 4;
    const char *const keys[] = {"Bonus_scheme", "Game_rule", "Sponsors", "Next_up"};
    for (int i = 0; i < 4; ++i) {
        Button *button = textButton(content, QRect(i * quarter, top, quarter, kBottomButtonHeight),
                                    Localized::text(keys[i]), kSystemGrey);
        m_bottomButtons.append(button);
    }
    for (int i = 1; i < 4; ++i)
        line(content, QRect(width * i / 4, top + 7, 1, 20));
    // Each page takes the held competition's values at the tap; 0 or empty
    // while none is held.
    connect(m_bottomButtons[0], &Button::clicked, this,
            [this] { pushPage(new AwardViewController(m_data->game().value_or(Game()).awardDescription)); });
    connect(m_bottomButtons[1], &Button::clicked, this,
            [this] { pushPage(new RulesViewController(m_data->game().value_or(Game()).rulesDescription)); });
    connect(m_bottomButtons[2], &Button::clicked, this, [this] {
        const Game game = m_data->game().value_or(Game());
        pushPage(new SupporterViewController(game.supporterLink, game.supporterName));
    });
    connect(m_bottomButtons[3], &Button::clicked, this,
            [this] { pushPage(new NextViewController(m_data->game().value_or(Game()).nextGameUrl)); });
}

void GameViewController::timerFired()
{
    const qint64 now = nowSeconds();
    // The countdown is updated only while a game is held and the shown card has a time label; the
    // finished view has none.
    if (m_data->game() && m_gameView && m_gameView->timeLabel())
        m_gameView->timeLabel()->setText(GamePageData::countdownText(m_data->game()->currentTerminateTime, now));
    m_data->tick(now);
}

void GameViewController::wbRefreshForGame()
{
    // The picture covers the page exactly while no game is held.
    m_nogameImageView->setVisible(!m_data->game().has_value());
    updateHeader();
    clearMiddle();
    // A finished competition gets the award view. Every other case, including having no game, gets
    // the card built from the game or its defaults.
    if (m_data->game() && m_data->game()->status == GameStage::GameStageOver)
        showGameOverView();
    else
        showGameView();
}

void GameViewController::updateHeader()
{
    const std::optional<Game> &game = m_data->game();
    m_gameNameLabel->setText(game ? game->gameName : QString());
    // Without a game, the stage reads as 0.
    const qint32 stage = game ? game->status : 0;
    // Only the enrolment takes enrolments; an enrolled user reads so in every
    // stage, and a finished competition says it is over.
    if (stage == GameStage::GameStageOver)
        setEnrollState(false, QStringLiteral("已结束"));
    else if (game && game->alreadyin == 1)
        setEnrollState(false, QStringLiteral("已报名"));
    else
        setEnrollState(stage == GameStage::GameStageEnrolment, QStringLiteral("我要报名"));
}

void GameViewController::setEnrollState(bool enabled, const QString &title)
{
    m_enrollButton->setEnabled(enabled);
    m_enrollButton->setText(title);
    fill(m_enrollButton, enabled ? kAccentRed : kSystemGrey);
    // Dropping every connection from the button to this page keeps repeated calls from stacking
    // enroll handlers. The handler is reattached only while enrolment is enabled.
    m_enrollButton->disconnect(this);
    if (enabled)
        connect(m_enrollButton, &Button::clicked, this, &GameViewController::enroll);
}

QColor GameViewController::enrollColour() const
{
    return m_enrollButton->palette().color(QPalette::Button);
}

void GameViewController::clearMiddle()
{
    // Both views are removed before one is rebuilt, so only one middle view exists after each
    // refresh. Deleting a null pointer does nothing.
    delete m_gameView;
    delete m_gameOverView;
}

void GameViewController::showGameView()
{
    const Game game = m_data->game().value_or(Game());
    // The card receives the stage and the viewer's own status, and those decide which labels it
    // offers.
    m_gameView = new WBGameView(QRect(0, 0, m_middleView->width(), kMiddleHeight), game.status, game.meStatus,
                                m_middleView);
    WBGameView *view = m_gameView;
    setHeart(view->heartButton(), view->numberOfLikeLabel());
    // The card sits in the page's scroll area: its buttons act on a tap or a
    // short hold, and a press that moves on into a drag is no tap.
    new ListButtonAction(view->pkButton(), [this] { wbPKbtnClick(); });
    if (view->pkRankBtn())
        new ListButtonAction(view->pkRankBtn(), [this] { wbPKRankbtnClick(); });
    // The page fills every field; the card's stage decides which it has.
    setText(view->pkUpLabel(), QString::number(game.leftNum));
    setText(view->pkDownLabel(), QString::number(game.joinNum));
    setText(view->pkRankUpLabel(), QString::number(game.currentRank));
    // The lower rank label reads "3" in points rounds and "2" in the semifinal and final. Other
    // stages leave it untouched.
    if (GameStage::isPointsRound(game.status))
        setText(view->pkRankDownLabel(), QStringLiteral("3"));
    else if (game.status == GameStage::GameStageSemifinal || game.status == GameStage::GameStageFinal)
        setText(view->pkRankDownLabel(), QStringLiteral("2"));
    setText(view->conditionLabel(), GamePageData::conditionText(game));
    // The same countdown text timerFired refreshes later, set once so the card does not start
    // blank.
    setText(view->timeLabel(), GamePageData::countdownText(game.currentTerminateTime, nowSeconds()));
    setText(view->joinLabel(), GamePageData::joinText(game));
    setText(view->targetLabel(), game.currentTarget);
    setText(view->gameTimeLabel(), GamePageData::gameTimeText(game));
    setText(view->gameStateLabel(), GamePageData::gameStateText(game));
    view->show();
}

void GameViewController::showGameOverView()
{
    m_gameOverView =
        new GameOverView(QRect(0, 0, m_middleView->width(), kMiddleHeight), m_data->award(), m_middleView);
    // The competition name prefixes the title, so a name "X" gives "X获奖名单".
    m_gameOverView->getawardNameLabel()->setText(QStringLiteral("%1获奖名单").arg(m_gameNameLabel->text()));
    setHeart(m_gameOverView->heartButton(), m_gameOverView->numberOfLikeLabel());
    m_gameOverView->show();
}

void GameViewController::setHeart(Button *heart, QLabel *likeLabel)
{
    const Game game = m_data->game().value_or(Game());
    likeLabel->setText(QStringLiteral("%1人喜欢").arg(game.likeCount));
    // An already-liked game shows the liked heart disabled and gets no tap handler.
    if (game.liked != 0) {
        heart->setBackgroundImage(GameViewParts::kLikedHeartImage, Button::Disabled);
        heart->setEnabled(false);
        return;
    }
    heart->setEnabled(true);
    // Each card or award view brings its own heart, so this connection is not stacked on an old
    // button.
    connect(heart, &Button::clicked, this, [this, heart] { ilike(heart); });
}

void GameViewController::ilike(Button *heart)
{
    // The heart turns liked and disabled before the answer arrives; likeAnswered undoes this if
    // the like is refused.
    heart->setBackgroundImage(GameViewParts::kLikedHeartImage, Button::Normal);
    heart->setEnabled(false);
    // The id returned by like() keys the tapped heart until likeAnswered takes it back out.
    m_tappedHearts.insert(m_actions->like(m_data->game().value_or(Game()).gameId), heart);
}

void GameViewController::likeAnswered(bool accepted, quint64 like)
{
    // take removes the entry whatever the answer is. Accepted answers need nothing more, and a
    // refused one restores the heart only while that button still exists.
    const QPointer<Button> heart = m_tappedHearts.take(like);
    if (accepted || !heart)
        return;
    // Refused or failed: the heart is the user's to tap again.
    heart->setBackgroundImage(GameViewParts::kHeartImage, Button::Normal);
    heart->setEnabled(true);
}

void GameViewController::enroll()
{
    // The outcome arrives through enrollAnswered, which relabels the button only on acceptance.
    m_actions->enroll(m_data->game().value_or(Game()).gameId);
}

void GameViewController::handleGameReviewBtn()
{
    const Game game = m_data->game().value_or(Game());
    auto *review = new GameReviewViewController;
    review->setGameId(game.gameId);
    // The raw stage is passed on, and the review's menu caps it at the final.
    review->setCurrentStatus(game.status);
    // A finished competition is reviewed from its final.
    review->setMGameStatus(game.status == GameStage::GameStageOver ? GameStage::GameStageFinal : game.status);
    pushPage(review);
}

void GameViewController::wbPKbtnClick()
{
    pushPage(new GameRankViewController);
}

void GameViewController::wbPKRankbtnClick()
{
    const Game game = m_data->game().value_or(Game());
    auto *list = new PKRemaindViewController;
    list->setGameId(game.gameId);
    // The PK list receives the held competition's id and stage, or 0 for each while none is held.
    list->setMGameStatus(game.status);
    pushPage(list);
}
