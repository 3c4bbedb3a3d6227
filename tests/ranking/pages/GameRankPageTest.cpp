/*
 * Tests the live ranking page, which reads the competition from GameCache's file, asks
 * getuseringame for that competition's standings, and fills a table of GameUserCell rows. The
 * fixture writes the cache file directly, either a two-competition reply whose last entry is the
 * current one or raw bytes, and builds five standings rows. showAndAwaitRows shows the page and
 * waits for userList to hold a value before counting rows. The simulated-host variant seeds 14
 * users, starts a competition and caches the real getactivegame reply.
 */
#include "platform/ui/URLImageView.h"
#include "ranking/GameCache.h"
#include "ranking/pages/GameRankViewController.h"
#include "ranking/pages/GameUserCell.h"
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimGameEndpoints.h"
#include "tests/ranking/pages/RankPagesFixture.h"
#include "tests/support/ListEnds.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>

namespace {

// Id of the last competition in the cached reply; the page must ask for this one, not for the
// older 41.
constexpr qint64 kGameId = 42;

class GameRankPage : public RankPagesFixture
{
protected:
    // With raw null, the generated reply is written; otherwise raw is written as it is, malformed
    // JSON included.
    void cache(qint32 stage, const QByteArray &raw = QByteArray())
    {
        QFile file(GameCache::gamePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The older entry comes first, so the request's gameid proves that the page takes the last
        // entry.
        const QJsonObject older{{"Id", 41}, {"Status", 2}};
        const QJsonObject current{{"Id", kGameId}, {"Status", stage}, {"GameName", "春季赛"}};
        file.write(raw.isNull()
                       ? QJsonDocument(QJsonObject{{"RetCode", 0}, {"data", QJsonArray{older, current}}}).toJson()
                       : raw);
    }

    // Row i has FirstStep 9000 - 100i and finalScore 9 - i, so row 1 shows 8900 steps and row 0
    // scores 9. Row 3 carries kOwnId.
    static QJsonArray standings()
    {
        QJsonArray data;
        for (int i = 0; i < 5; ++i)
            data.append(QJsonObject{{"UserId", i == 3 ? kOwnId : 30000 + i},
                                    {"FirstStep", 9000 - i * 100},
                                    {"finalScore", 9 - i},
                                    {"Nickname", QStringLiteral("选手%1").arg(i)},
                                    {"HeadImgUrl", ""}});
        return data;
    }

    void showAndAwaitRows(int rows)
    {
        show(page);
        // userList holds a value only once a reply has been taken, so the row count is read after
        // that.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->userList().has_value(); }));
        ASSERT_EQ(page->tableView()->numberOfRows(0), rows);
    }

    // The simulated host's competition of 14 users in its first points
    // round, cached as the competition page caches it.
    void cacheTheSimulatedCompetition()
    {
        SimRankEndpoints::seedPopulation(host, 14, RankingFixtures::kNow);
        SimGameEndpoints::start(host, 3, RankingFixtures::kNow);
        // Asks the simulated host as user 10001 and writes the reply's JSON to the cache
        // unchanged.
        const HttpResult active = await(ServiceRequest::get("game.do", "getactivegame", {{"qzuserid", "10001"}}));
        ASSERT_TRUE(active.ok());
        QFile file(GameCache::gamePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(active.json).toJson());
        file.close();
    }

    GameUserCell *cell(int row)
    {
        // Scrolls the row to the top first, so that it is on screen when its cell is asked for.
        page->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPositionTop, false);
        return qobject_cast<GameUserCell *>(page->tableView()->cellForRow(IndexPath{0, row}));
    }

    GameRankViewController *page = new GameRankViewController;
};

} // namespace

TEST_F(GameRankPage, WithoutACachedCompetitionThePageStaysEmptyAndAsksNothing)
{
    // No file, a broken file, and a reply with empty data each leave the page with the plain
    // title, zero rows and no request.
    for (const QByteArray &raw : {QByteArray(), QByteArray("{not json"), QByteArray("{\"RetCode\":0,\"data\":[]}")}) {
        if (!raw.isNull())
            cache(3, raw);
        // Each input gets its own page and window, deleted at the end of the pass, so no page sees
        // an earlier cache read.
        auto *fresh = new GameRankViewController;
        AppWindow *shownIn = new AppWindow;
        shownIn->setRootViewController(new NavigationController(fresh));
        ASSERT_TRUE(showUntilAppeared(shownIn));
        EXPECT_EQ(fresh->title(), "实时排行榜") << raw.constData();
        EXPECT_EQ(fresh->tableView()->numberOfRows(0), 0);
        EXPECT_EQ(sent("game.do", "getuseringame"), 0) << raw.constData();
        delete shownIn;
    }
    // The fixture's page is never shown in this test and is deleted here.
    delete page;
}

TEST_F(GameRankPage, AsksForTheCachedCompetitionOnlyAndTitlesItByStage)
{
    cache(4);
    replyWith("game.do", "getuseringame", standings());
    showAndAwaitRows(5);
    // Stage 4 adds the second points round to the title.
    EXPECT_EQ(page->title(), "实时排行榜-积分赛第二轮");
    const QList<SimRequest> requests = host.requestsTo("game.do", "getuseringame");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryValue("gameid"), "42") << "the last competition of the cache";
    // The standings request names the competition but no user.
    EXPECT_FALSE(requests.first().rawQuery.contains("qzuserid")) << "no user is named";
    EXPECT_EQ(cell(1)->steps()->text(), "8900步");
    EXPECT_EQ(cell(4)->textOrder()->text(), "5");
    // The own row is found by UserId, not by position.
    EXPECT_FALSE(cell(3)->me()->isHidden()) << "the own row by id";
    EXPECT_TRUE(cell(2)->me()->isHidden());
    EXPECT_EQ(page->tableView()->rectForRow(IndexPath{0, 1}).height(), 78);
}

TEST_F(GameRankPage, ValuesFollowTheCachedStage)
{
    struct Case
    {
        qint32 stage;
        const char *title;
        const char *value; // of the first row; empty: hidden
    };
    // Stages 1 and 0 hide the value. Stage 3 shows the finalScore as points, and stage 8 shows the
    // FirstStep as steps. Only stages 1 and 3 add a title suffix.
    const Case cases[] = {{1, "实时排行榜-报名", ""},
                          {3, "实时排行榜-积分赛第一轮", "9分"},
                          {8, "实时排行榜", "9000步"},
                          {0, "实时排行榜", ""}};
    for (const Case &c : cases) {
        cache(c.stage);
        replyWith("game.do", "getuseringame", standings());
        page = new GameRankViewController;
        showAndAwaitRows(5);
        EXPECT_EQ(page->title(), QString::fromUtf8(c.title)) << c.stage;
        EXPECT_EQ(page->mGameStatus(), c.stage);
        GameUserCell *first = cell(0);
        EXPECT_EQ(first->steps()->isHidden(), QByteArray(c.value).isEmpty()) << c.stage;
        if (!first->steps()->isHidden()) {
            EXPECT_EQ(first->steps()->text(), QString::fromUtf8(c.value)) << c.stage;
        }
    }
}

TEST_F(GameRankPage, AFailedReplyKeepsTheListAndASuccessWithoutDataEmptiesIt)
{
    cache(2);
    // RetCode 1 with data: the page ignores the data, and userList stays without a value.
    host.preloadJson("game.do", "getuseringame", QJsonObject{{"RetCode", 1}, {"data", standings()}});
    show(page);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "getuseringame") == 1; }));
    TestEnvironment::processEvents();
    EXPECT_FALSE(page->userList().has_value());
    EXPECT_EQ(page->tableView()->numberOfRows(0), 0);

    // RetCode 0 without data: userList becomes an empty list, with zero rows.
    host.preloadJson("game.do", "getuseringame", QJsonObject{{"RetCode", 0}});
    page = new GameRankViewController;
    showAndAwaitRows(0);
    EXPECT_TRUE(page->userList()->isEmpty());
}

TEST_F(GameRankPage, ListsTheSimulatedCompetitionsStandings)
{
    cacheTheSimulatedCompetition();
    // The simulated competition yields 12 rows, and at stage 3 the first row shows a score.
    showAndAwaitRows(12);
    EXPECT_EQ(page->title(), "实时排行榜-积分赛第一轮");
    EXPECT_TRUE(cell(0)->steps()->text().endsWith("分"));
}

TEST_F(GameRankPage, TheListEndsAtTheWindowsFootForWheelAndDragAndAShortOneStays)
{
    cacheTheSimulatedCompetition();
    // First the simulated long list, then the five-row list; both must end at the bottom shown in
    // the window.
    for (const bool shortList : {false, true}) {
        SCOPED_TRACE(shortList ? "five rows" : "the simulated competition's");
        if (shortList) {
            cache(3);
            replyWith("game.do", "getuseringame", standings());
            page = new GameRankViewController;
        }
        showInTab(page);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->userList().has_value(); }));
        ASSERT_EQ(page->tableView()->numberOfRows(0), shortList ? 5 : 12);
        ListEnds::expectRowsEndAtTheShownBottom(page->tableView());
    }
}
