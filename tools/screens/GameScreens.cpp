// The competition's card (enrolment, two round buttons), its award view,
// the live ranking against a simulated host whose population plays the
// first points round, the rules page, and the competition page with its
// schedule review, stage menu and current-stage list.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "ranking/GameAward.h"
#include "ranking/GameCache.h"
#include "ranking/GamePageData.h"
#include "ranking/pages/GameOverView.h"
#include "ranking/pages/GameRankViewController.h"
#include "ranking/pages/GameReviewViewController.h"
#include "ranking/pages/GameViewController.h"
#include "ranking/pages/PKRemaindViewController.h"
#include "ranking/pages/RulesViewController.h"
#include "ranking/pages/WBGameView.h"
#include "service/ServiceRequest.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimGameEndpoints.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "tools/screens/ScreenClock.h"
#include "tools/screens/ShownWindow.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

namespace {

// Upper bound for every wait in this file; when it runs out, the screen is taken with a warning.
constexpr int kWaitMs = 5000;
// Height of both card screens, used for the card's frame and for its white page.
constexpr int kCardHeight = 340;

// A view alone on the page's white, as wide as the screen.
QWidget *onWhite(QWidget *view, int height)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    view->setParent(page);
    page->resize(Screen::width(), height);
    return page;
}

// The texts the competition page puts into a card.
void fillCard(WBGameView *card, bool enrolment)
{
    card->numberOfLikeLabel()->setText(QStringLiteral("128人喜欢"));
    card->gameTimeLabel()->setText(QStringLiteral("03/09 08:00 - 03/16 08:00"));
    card->gameStateLabel()->setText(QStringLiteral("%1(截至到03/10 03:00)").arg(enrolment ? "报名中" : "积分赛第一轮进行中"));
    card->timeLabel()->setText(QStringLiteral("11:29:40"));
    card->pkUpLabel()->setText(QStringLiteral("12"));
    card->pkDownLabel()->setText(QStringLiteral("41"));
    if (enrolment) {
        card->conditionLabel()->setText(QStringLiteral("不限等级,免费报名"));
        return;
    }
    card->joinLabel()->setText(QStringLiteral("已参加，当前积分3,排2位"));
    card->targetLabel()->setText(QStringLiteral("小组第一得3分,第二得1分"));
    // The rank labels are filled only when the card has a rank button.
    if (card->pkRankBtn()) {
        card->pkRankUpLabel()->setText(QStringLiteral("2"));
        card->pkRankDownLabel()->setText(QStringLiteral("3"));
    }
}

// The user 10001 is the population's first, logged in; the host's
// competition plays its first points round around 16:00 today.
ServiceHostSim *competingHost()
{
    // Fixes the clock at 16:00 and logs in user 10001. It then seeds 40 users and starts the
    // competition at stage 3.
    const QDateTime now = ScreenClock::setTime(QTime(16, 0));
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    auto *host = ScreenClock::newHost();
    host->listen();
    SimRankEndpoints::seedPopulation(*host, 40, now);
    SimGameEndpoints::start(*host, 3, now);
    qputenv("PACELET_SERVICE_HOST", host->baseUrl().toEncoded());
    return host;
}

// Writes one of the competition page's cache files as that page would: the
// host's reply for the logged-in user.
void cacheReply(const QString &method, const QString &path)
{
    // Sends the getter as user 10001 for competition 1. The file is written only for a successful
    // reply that can be opened. done is set either way, so the wait ends on a failed reply too,
    // leaving no file.
    bool done = false;
    QObject context;
    ServiceRequest::send(ServiceRequest::get(QStringLiteral("game.do"), method,
                                             {{QStringLiteral("qzuserid"), QStringLiteral("10001")},
                                              {QStringLiteral("gameid"), QStringLiteral("1")}}),
                         &context, [&done, path](const HttpResult &result) {
                             QFile file(path);
                             if (result.ok() && file.open(QIODevice::WriteOnly))
                                 file.write(QJsonDocument(result.json).toJson());
                             done = true;
                         });
    if (!QTest::qWaitFor([&done] { return done; }, kWaitMs))
        qWarning("the competition did not arrive");
}

void cacheActiveGame()
{
    // Caches the active competition where GameCache expects it, before the page that reads it is
    // built.
    cacheReply(QStringLiteral("getactivegame"), GameCache::gamePath());
}

AppWindow *shown(ViewController *page)
{
    auto *window = new AppWindow;
    window->setRootViewController(new NavigationController(page));
    showUntilAppeared(window);
    return window;
}

} // namespace

PACELET_SCREEN("game-card-enrolment")
{
    // A card for the enrolment texts, with the constructor's last two arguments 1 and 0.
    auto *card = new WBGameView(QRect(0, 0, Screen::width(), kCardHeight), 1, 0);
    fillCard(card, true);
    return onWhite(card, kCardHeight);
}

PACELET_SCREEN("game-card-two-buttons")
{
    // The same card size with the constructor's last two arguments 3 and 4, filled with the
    // points-round texts.
    auto *card = new WBGameView(QRect(0, 0, Screen::width(), kCardHeight), 3, 4);
    fillCard(card, false);
    return onWhite(card, kCardHeight);
}

PACELET_SCREEN("game-award")
{
    QJsonArray winners;
    const char *const names[] = {"星河9", "青柠10", "大熊11"};
    // Three winners with ids 10009 to 10011, each with GameNum 5 and KillPeopleNum 9, 7 and 5.
    for (int i = 0; i < 3; ++i)
        winners.append(QJsonObject{{"QzUserId", 10009 + i},
                                   {"Nickname", QString::fromUtf8(names[i])},
                                   {"GameNum", 5},
                                   {"KillPeopleNum", 9 - 2 * i}});
    const GameAward award = GameAward::initWithDic({{"GameId", 1}, {"data", winners}});
    auto *view = new GameOverView(QRect(0, 0, Screen::width(), 360), award);
    view->getawardNameLabel()->setText(QStringLiteral("迅鹿步数挑战赛获奖名单"));
    view->numberOfLikeLabel()->setText(QStringLiteral("128人喜欢"));
    // The heart button is disabled on the award view.
    view->heartButton()->setEnabled(false);
    return onWhite(view, 360);
}

PACELET_SCREEN("game-live-ranking")
{
    ServiceHostSim *host = competingHost();
    // The cache is written before the page exists, so the page finds it when it loads.
    cacheActiveGame();
    auto *page = new GameRankViewController;
    AppWindow *window = shown(page);
    host->setParent(window);
    // The first rows in section 0 mark the live ranking as loaded.
    if (!QTest::qWaitFor([page] { return page->tableView()->numberOfRows(0) > 0; }, kWaitMs))
        qWarning("the live ranking did not arrive");
    window->show();
    QApplication::processEvents();
    qunsetenv("PACELET_SERVICE_HOST");
    return window;
}

PACELET_SCREEN("game-rules")
{
    return shown(new RulesViewController(QStringLiteral(
        "入围赛步数前12名进入积分赛;积分赛分四组,每组三人,小组第一得3分,第二得1分;三轮积分前6名进入半决赛,"
        "两两对决,胜者进入决赛,决赛步数前三名获奖。")));
}

namespace {

// The competition page against the host's competition at `stage`; with
// `stage` 0 the host holds none to give.
AppWindow *gamePage(qint32 stage)
{
    // Removes any cache left by an earlier screen, so the no-game page finds none.
    GameCache::remove();
    ServiceHostSim *host = competingHost();
    // Stage 0 preloads a status 500 reply for getactivegame, so the page gets no competition and
    // nothing is cached.
    if (stage == 0) {
        SimReply none;
        none.status = 500;
        host->preload(QStringLiteral("game.do"), QStringLiteral("getactivegame"), none);
    } else {
        // Starts the host's competition again at the requested stage, after competingHost has
        // already started it at stage 3.
        SimGameEndpoints::start(*host, stage, Clock::now());
        cacheActiveGame();
    }
    // Stage 8 also caches the award reply, and the wait below holds until the page has its award.
    if (stage == 8)
        cacheReply(QStringLiteral("getgameaward"), GameCache::awardPath());
    auto *page = new GameViewController;
    AppWindow *window = shown(page);
    host->setParent(window);
    // A non-zero lastRefreshTime means the page has handled a refresh.
    if (!QTest::qWaitFor([page] { return page->data()->lastRefreshTime() > 0; }, kWaitMs))
        qWarning("the competition did not arrive");
    if (stage == 8 && !QTest::qWaitFor([page] { return page->data()->award().has_value(); }, kWaitMs))
        qWarning("the award did not arrive");
    QTest::qWait(200);
    window->show();
    QApplication::processEvents();
    qunsetenv("PACELET_SERVICE_HOST");
    return window;
}

// A stage list page against the host's competition at `hostStage`.
AppWindow *stageListPage(GameStageListViewController *page, qint32 hostStage,
                         const std::function<void()> &then = {})
{
    ServiceHostSim *host = competingHost();
    SimGameEndpoints::start(*host, hostStage, Clock::now());
    // Every stage list page is pointed at competition 1, the one cacheReply also asks for.
    page->setGameId(1);
    AppWindow *window = shown(page);
    host->setParent(window);
    if (!QTest::qWaitFor([page] { return page->stageList()->numberOfRows(0) > 0; }, kWaitMs))
        qWarning("the stage list did not arrive");
    QTest::qWait(300);
    if (then)
        then();
    window->show();
    QApplication::processEvents();
    qunsetenv("PACELET_SERVICE_HOST");
    return window;
}

} // namespace

PACELET_SCREEN("game-page")
{
    return gamePage(3);
}

PACELET_SCREEN("game-page-over")
{
    return gamePage(8);
}

PACELET_SCREEN("game-page-no-game")
{
    return gamePage(0);
}

PACELET_SCREEN("game-review-points")
{
    auto *page = new GameReviewViewController;
    // The page is set to status 4 while the host's competition is at stage 5.
    page->setMGameStatus(4);
    return stageListPage(page, 5);
}

PACELET_SCREEN("game-stage-menu")
{
    auto *page = new GameReviewViewController;
    page->setMGameStatus(4);
    return stageListPage(page, 5, [page] {
        // Clicking the title button opens the stage menu over the loaded list.
        QTest::mouseClick(page->titleButton(), Qt::LeftButton);
        QApplication::processEvents();
    });
}

PACELET_SCREEN("game-stage-list")
{
    auto *page = new PKRemaindViewController;
    // The current-stage list is set to status 3, with the host's competition also at stage 3.
    page->setMGameStatus(3);
    return stageListPage(page, 3);
}
