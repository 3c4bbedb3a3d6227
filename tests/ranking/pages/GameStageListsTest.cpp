/*
 * Tests two stage list pages, the review page and the participants page, both read through
 * GameStageListViewController's table. person and round build reply rows, and round names each
 * player by round, group and place, so a cell's nickname shows where it came from. The fixture
 * reads cells after scrolling to them, reports the table's shape as rows per section, and can hang
 * a method so its reply never arrives. That lets tests see what a page shows before, or without,
 * its reply.
 */
#include "ranking/pages/GameReviewViewController.h"
#include "ranking/pages/PKRemaindViewController.h"
#include "ranking/pages/RankItemCell.h"
#include "ranking/pages/UserIntegralCell.h"
#include "tests/ranking/pages/RankPagesFixture.h"

#include <QLabel>

namespace {

QJsonObject person(const QString &name, qint64 steps = 0, qint64 score = 0)
{
    // Every person shares UserId 20000; only name, steps and score differ.
    return {{"Nickname", name}, {"HeadImgUrl", ""}, {"Steps", steps}, {"Score", score}, {"UserId", 20000}};
}

// A round of `groups` groups; group g holds `sizes[g]` players named
// "r<round>g<group>p<place>".
QJsonObject round(int index, const QList<int> &sizes)
{
    QJsonArray grouplist;
    for (int g = 0; g < sizes.size(); ++g) {
        QJsonArray userlist;
        for (int p = 0; p < sizes[g]; ++p)
            userlist.append(person(QStringLiteral("r%1g%2p%3").arg(index).arg(g).arg(p), 1000 + p, 3 - p));
        grouplist.append(QJsonObject{{"userlist", userlist}});
    }
    return {{"grouplist", grouplist}};
}

class StageListFixture : public RankPagesFixture
{
protected:
    template <typename Cell>
    Cell *cell(GameStageListViewController *page, int section, int row)
    {
        page->tableView()->scrollToRow(IndexPath{section, row}, TableView::ScrollPositionTop, false);
        return qobject_cast<Cell *>(page->tableView()->cellForRow(IndexPath{section, row}));
    }

    // Rows per section in section order; for example, four groups of three give {3, 3, 3, 3}.
    QList<int> shape(GameStageListViewController *page)
    {
        QList<int> rows;
        for (int s = 0; s < page->numberOfSections(page->tableView()); ++s)
            rows.append(page->numberOfRows(page->tableView(), s));
        return rows;
    }

    // A reply marked hang stays outstanding for the rest of the test.
    void hang(const char *method)
    {
        SimReply never;
        never.hang = true;
        host.preload("game.do", method, never);
    }
};

class GameReview : public StageListFixture
{
protected:
    // stage sets mGameStatus, the stage shown, and current sets currentStatus. Every page here
    // uses game id 42.
    GameReviewViewController *open(qint32 stage, qint32 current = 0)
    {
        auto *page = new GameReviewViewController;
        page->setGameId(42);
        page->setMGameStatus(stage);
        page->setCurrentStatus(current);
        show(page);
        return page;
    }
};

class StageList : public StageListFixture
{
};

} // namespace

TEST_F(GameReview, AFinishedCompetitionOpensOnItsFinal)
{
    replyWith("game.do", "getgameaward",
              QJsonArray{person("冠军", 3000), person("亚军", 2000), person("季军", 1000), person("第四", 10)});
    // Stage 7 with current status 8 titles the final.
    GameReviewViewController *page = open(7, 8);
    EXPECT_EQ(page->gameTitleLabel()->text(), "决赛");
    EXPECT_EQ(page->currentStatus(), 8);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "getgameaward") == 1; }));
    const SimRequest asked = host.requestsTo("game.do", "getgameaward").first();
    EXPECT_EQ(asked.queryValue("qzuserid"), "335");
    EXPECT_EQ(asked.queryValue("gameid"), "42");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return cell<RankItemCell>(page, 0, 0)->nickname()->text() == "冠军"; }));
    // The reply lists four people, but the final shows only three places.
    EXPECT_EQ(shape(page), QList<int>{3}) << "three places, not the four listed";
    EXPECT_EQ(cell<RankItemCell>(page, 0, 2)->steps()->text(), "1000步");
}

TEST_F(GameReview, APointsRoundReadsItsOwnRoundAsFourGroupsOfThree)
{
    host.preloadJson("game.do", "pkuserlist",
                     QJsonObject{{"RetCode", 0},
                                 {"itemlist", QJsonArray{round(0, {3, 3, 3, 3}), round(1, {3, 3, 2, 3})}}});
    GameReviewViewController *page = open(4);
    EXPECT_EQ(page->gameTitleLabel()->text(), "积分赛第二轮");
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return cell<UserIntegralCell>(page, 0, 0)->nickname()->text() == "r1g0p0"; }));
    // Stage 4 asks with gamestate 1, and its rows come from the reply's second round.
    EXPECT_EQ(host.requestsTo("game.do", "pkuserlist").first().queryValue("gamestate"), "1");
    EXPECT_EQ(shape(page), (QList<int>{3, 3, 3, 3}));
    EXPECT_EQ(page->titleForHeader(page->tableView(), 3), "第四组");
    EXPECT_EQ(page->tableView()->rectForHeader(1).height(), 30);
    EXPECT_EQ(cell<UserIntegralCell>(page, 3, 2)->nickname()->text(), "r1g3p2") << "groups stay in their sections";
    // The short group leaves its last place empty.
    UserIntegralCell *empty = cell<UserIntegralCell>(page, 2, 2);
    EXPECT_TRUE(empty->nickname()->text().isEmpty());
    // The empty place still shows a score of zero.
    EXPECT_EQ(empty->scoreLabel()->text(), "0积分");
}

TEST_F(GameReview, GroupedStagesShowTheirPlacesBeforeTheReply)
{
    struct Case
    {
        qint32 stage;
        const char *method;
        QList<int> rows;
    };
    // With the reply hung, stages 3 and 5 show four groups of three empty places, 6 shows three
    // groups of two, 7 shows three places, and 1 and 2 show one empty section.
    const Case cases[] = {{3, "pkuserlist", {3, 3, 3, 3}},
                          {5, "pkuserlist", {3, 3, 3, 3}},
                          {6, "semifinaluserlist", {2, 2, 2}},
                          {7, "getgameaward", {3}},
                          {1, "getenrolluser", {0}},
                          {2, "eliminatelist", {0}}};
    for (const Case &c : cases) {
        hang(c.method);
        GameReviewViewController *page = open(c.stage);
        EXPECT_EQ(shape(page), c.rows) << c.stage;
        // The window is replaced after each case, so the next page is shown in a fresh window.
        delete window;
        window = new AppWindow;
    }
}

TEST_F(GameReview, StageZeroAsksNothing)
{
    GameReviewViewController *page = open(0);
    EXPECT_TRUE(page->gameTitleLabel()->text().isEmpty());
    // Stage 0 keeps four empty sections, sends no request and leaves the title empty.
    EXPECT_EQ(shape(page), (QList<int>{0, 0, 0, 0}));
    EXPECT_TRUE(host.requests().isEmpty());
}

TEST_F(GameReview, APickShowsNoOtherRoundsPlayersWhileItsReplyIsOutstanding)
{
    host.preloadJson("game.do", "pkuserlist",
                     QJsonObject{{"RetCode", 0},
                                 {"itemlist", QJsonArray{round(0, {3, 3, 3, 3}), round(1, {3, 3, 3, 3})}}});
    GameReviewViewController *page = open(3, 4);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return cell<UserIntegralCell>(page, 0, 0)->nickname()->text() == "r0g0p0"; }));
    // Hung before the pick, so the second round's reply never comes.
    hang("pkuserlist");
    // Picking row 3 switches to the second round. All twelve places go blank rather than keeping
    // the first round's names.
    page->selectAtIndexPath(IndexPath{0, 3}, QStringLiteral("积分赛第二轮"));
    EXPECT_EQ(page->gameTitleLabel()->text(), "积分赛第二轮");
    EXPECT_EQ(shape(page), (QList<int>{3, 3, 3, 3}));
    for (int section = 0; section < 4; ++section) {
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(cell<UserIntegralCell>(page, section, row)->nickname()->text().isEmpty()) << section << row;
    }
}

TEST_F(GameReview, AReplyForAStageNoLongerShownIsDropped)
{
    replyWith("game.do", "getenrolluser", QJsonArray{person("a"), person("b"), person("c"), person("d")});
    replyWith("game.do", "eliminatelist", QJsonArray{person("q", 500)});
    // Opening at stage 1 sends getenrolluser; the pick at once switches to stage 2, whose
    // eliminatelist reply gives one row.
    GameReviewViewController *page = open(1);
    page->selectAtIndexPath(IndexPath{0, 1}, QStringLiteral("入围赛"));
    EXPECT_EQ(page->gameTitleLabel()->text(), "入围赛");
    EXPECT_EQ(page->mGameStatus(), 2);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shape(page) == QList<int>{1}; }));
    // Even after the enrolment reply arrives and is processed, the shape stays at one row: the
    // reply for the stage left behind is dropped.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "getenrolluser") == 1; }));
    TestEnvironment::processEvents();
    EXPECT_EQ(shape(page), QList<int>{1});
    EXPECT_EQ(cell<RankItemCell>(page, 0, 0)->steps()->text(), "500步");
}

TEST_F(StageList, TheCurrentStageIsTitledAndAskedForOnce)
{
    replyWith("game.do", "getenrolluser", QJsonArray{person("甲"), person("乙")});
    auto *enrolment = new PKRemaindViewController;
    enrolment->setGameId(42);
    enrolment->setMGameStatus(1);
    show(enrolment);
    // Stage 1 titles the participants page, and its request names game 42.
    EXPECT_EQ(enrolment->title(), "报名人员");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shape(enrolment) == QList<int>{2}; }));
    EXPECT_EQ(host.requestsTo("game.do", "getenrolluser").first().queryValue("gameid"), "42");

    host.clearRequests();
    // A new window for the second page.
    window = new AppWindow;
    auto *over = new PKRemaindViewController;
    // Stage 8 with no game id gives an empty title and four empty sections, and sends no request.
    over->setMGameStatus(8);
    show(over);
    EXPECT_TRUE(over->title().isEmpty());
    EXPECT_EQ(shape(over), (QList<int>{0, 0, 0, 0}));
    EXPECT_TRUE(host.requests().isEmpty());
}
