/*
 * Tests the competition page by caching a competition, letting the host answer the page's first
 * refresh with it, and then checking what the card, enrol button, heart and navigation show. The
 * fixture's cache writes the reply through GameCache and preloads the same reply for
 * getactivegame. open waits for that request and for the data's refreshed signal before any view
 * is read, because the refresh rebuilds the card. Tests that change the stage call cache again and
 * then refresh the data directly, so the next reply carries the new stage. Replies that must stay
 * outstanding are held with SimReply::later, so the test chooses when, and in what order, they are
 * answered.
 */
#include "platform/core/ManualTime.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationController.h"
#include "ranking/GameActions.h"
#include "ranking/GameCache.h"
#include "ranking/GamePageData.h"
#include "ranking/pages/AwardViewController.h"
#include "ranking/pages/GameRankViewController.h"
#include "ranking/pages/GameReviewViewController.h"
#include "ranking/pages/GameViewController.h"
#include "ranking/pages/GameViewParts.h"
#include "ranking/pages/PKRemaindViewController.h"
#include "ranking/pages/WBGameView.h"
#include "platform/ui/Screen.h"
#include "tests/ranking/pages/RankPagesFixture.h"
#include "tests/support/FingerDrag.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Inserted into every cached competition; the joingame request must carry it as its gameid query
// value "42".
constexpr qint64 kGameId = 42;

class GamePageLayout : public RankPagesFixture
{
protected:
    // Caches a competition and has the host answer with the same one, so
    // the first tick's refresh shows what the cache showed.
    void cache(QJsonObject game)
    {
        // Id and name are forced here so every case shares them; the name test expects the page's
        // name label to show exactly this name.
        game.insert("Id", kGameId);
        game.insert("GameName", "春季赛");
        const QJsonObject reply{{"RetCode", 0}, {"data", QJsonArray{game}}};
        // An ASSERT inside a void helper only returns from the helper, so the test body goes on
        // after a failed write, with the failure recorded by gtest.
        ASSERT_TRUE(GameCache::writeGame(reply));
        host.preloadJson("game.do", "getactivegame", reply);
    }

    // Shows the page and waits until the first tick's refresh has been
    // answered and drawn: the card is rebuilt then, so a view taken
    // earlier would be gone.
    void open()
    {
        QSignalSpy refreshed(page->data(), &GamePageData::refreshed);
        show(page);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "getactivegame") == 1; }));
        // Waiting only for the request is not enough: the card is drawn from the reply after it is
        // stored, which the refreshed signal marks.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() >= 1; }));
        TestEnvironment::processEvents();
    }

    // Created once per fixture; a loop that needs a fresh page assigns a new controller here
    // before calling open.
    GameViewController *page = new GameViewController;
};

} // namespace

TEST_F(GamePageLayout, TheCardShowsTheHeldCompetitionsTexts)
{
    // Each case gives only the status-related fields; the loop adds both times and cache adds the
    // id and name.
    struct Case
    {
        const char *name;
        QJsonObject game;
        const char *condition;
        const char *join;
    };
    // The second case sets LimitLevel 5 and EntryFee 10 and expects both numbers in the condition
    // text. The joined cases expect the score and rank for Status 4, and the steps and rank for
    // Status 2.
    const Case cases[] = {
        {"free enrolment", {{"Status", 1}}, "不限等级,免费报名", "未参加"},
        {"level and fee", {{"Status", 1}, {"LimitLevel", 5}, {"EntryFee", 10}}, "5级以上,10健康点", "未参加"},
        {"joined points round",
         {{"Status", 4}, {"Alreadyin", 1}, {"CurrentScore", 120}, {"CurrentRank", 3}, {"MeStatus", 4}},
         "不限等级,免费报名",
         "已参加，当前积分120,排3位"},
        {"joined qualifying",
         {{"Status", 2}, {"Alreadyin", 1}, {"CurrentSteps", 8000}, {"CurrentRank", 15}},
         "不限等级,免费报名",
         "已参加，当前步数8000,排15位"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject game = c.game;
        // Times are in milliseconds. The expected label shows only month/day and hour:minute, so
        // the start's extra 999 ms leaves no trace in the text.
        game.insert("StartTime", 1438387200999LL);
        game.insert("EndTime", 1438473600000LL);
        cache(game);
        // Clears earlier requests so that open's wait for exactly one getactivegame counts only
        // this case's page.
        host.clearRequests();
        // A new page per case, so that its first tick reads the competition just cached.
        page = new GameViewController;
        open();
        ASSERT_NE(page->gameView(), nullptr);
        // With a competition present, the no-game picture stays hidden; the no-competition test
        // checks the opposite.
        EXPECT_TRUE(page->nogameImageView()->isHidden());
        EXPECT_EQ(page->mGameNameLabel()->text(), "春季赛");
        EXPECT_EQ(page->gameView()->conditionLabel()->text(), QString::fromUtf8(c.condition));
        EXPECT_EQ(page->gameView()->joinLabel()->text(), QString::fromUtf8(c.join));
        EXPECT_EQ(page->gameView()->gameTimeLabel()->text(), "08/01 08:00 - 08/02 08:00");
    }
}

TEST_F(GamePageLayout, TheCompetitionsOwnTextsAreSmallAndTheLongestStateLineFits)
{
    // The state label joins the GameStatus text with the CurrentTerminateTime, in brackets, as the
    // expected string on the state check shows.
    cache({{"Status", 3}, {"GameStatus", "积分赛第一轮进行中"}, {"CurrentTerminateTime", 1765657560000LL},
           {"CurrentTarget", "每天8000步"}});
    open();
    WBGameView *card = page->gameView();
    ASSERT_NE(card, nullptr);
    // Target, time and state labels all use 12-pixel fonts, while the deadline label keeps 14.
    for (QLabel *label : {card->targetLabel(), card->gameTimeLabel(), card->gameStateLabel()})
        EXPECT_EQ(label->font().pixelSize(), 12) << label->text().toStdString();
    // The condition label's size is read from a card built directly with a 375 by 350 frame and
    // the arguments 1 and 0, not from the page's card.
    EXPECT_EQ(WBGameView(QRect(0, 0, 375, 350), 1, 0).conditionLabel()->font().pixelSize(), 12);
    EXPECT_EQ(card->timeLabel()->font().pixelSize(), 14) << "the deadline keeps its size";
    QLabel *state = card->gameStateLabel();
    EXPECT_EQ(state->text(), "积分赛第一轮进行中(截至到12/14 04:26)");
    // The right edge is the label's left in page coordinates plus the text's advance in its own
    // font. Keeping it within the screen width means the longest state text is not cut off.
    const int right = state->mapTo(page, QPoint(0, 0)).x() + QFontMetrics(state->font()).horizontalAdvance(state->text());
    EXPECT_LE(right, Screen::width()) << "the state line stays on the screen";
}

TEST_F(GamePageLayout, TheEnrolButtonEnrolsOnlyDuringTheEnrolment)
{
    cache({{"Status", 1}});
    open();
    Button *enrol = page->enrollbutton();
    EXPECT_TRUE(enrol->isEnabled());
    EXPECT_EQ(enrol->text(), "我要报名");
    EXPECT_EQ(page->enrollColour(), GameViewController::kAccentRed);
    // Preloaded before the click so that the single join request gets a success reply.
    host.preloadJson("game.do", "joingame", QJsonObject{{"RetCode", 0}});
    QTest::mouseClick(enrol, Qt::LeftButton);
    // The button disabling marks the handled success; then the text switches to enrolled and the
    // colour leaves the accent red.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !enrol->isEnabled(); }));
    EXPECT_EQ(enrol->text(), "已报名");
    EXPECT_NE(page->enrollColour(), GameViewController::kAccentRed);
    const QList<SimRequest> joins = host.requestsTo("game.do", "joingame");
    ASSERT_EQ(joins.size(), 1);
    // The join request names the competition by id and the user as 10001.
    EXPECT_EQ(joins.first().queryValue("gameid"), "42");
    EXPECT_EQ(joins.first().queryValue("qzuserid"), "10001");

    // For stages 2 and 4 with Alreadyin 0, the button is disabled but keeps the enrol text. Among
    // the stages tried, only stage 1 lets a user enrol.
    for (const qint32 stage : {2, 4}) {
        cache({{"Status", stage}, {"Alreadyin", 0}});
        // refresh asks getactivegame again, and the reply just preloaded carries the new stage.
        page->data()->refresh();
        EXPECT_FALSE(page->enrollbutton()->isEnabled()) << stage;
        EXPECT_EQ(page->enrollbutton()->text(), "我要报名") << stage;
    }
}

TEST_F(GamePageLayout, AnEnrolledUserReadsEnrolledInEveryStageAfterTheEnrolment)
{
    cache({{"Status", 1}, {"Alreadyin", 1}});
    open();
    // With Alreadyin 1, every stage tried, stage 1 included, shows the enrolled text on a
    // disabled, non-red button.
    for (const qint32 stage : {1, 2, 4, 6, 7}) {
        cache({{"Status", stage}, {"Alreadyin", 1}});
        page->data()->refresh();
        EXPECT_FALSE(page->enrollbutton()->isEnabled()) << stage;
        EXPECT_EQ(page->enrollbutton()->text(), "已报名") << stage;
        EXPECT_NE(page->enrollColour(), GameViewController::kAccentRed) << stage;
    }
}

TEST_F(GamePageLayout, AFinishedCompetitionShowsItsWinnersAndEndedEnrolment)
{
    // Liked 1 must leave the heart disabled, and LikeCount 7 shows in the like-count text.
    cache({{"Status", 8}, {"LikeCount", 7}, {"Liked", 1}});
    // Preloaded before opening so that the first award request of the opening finds this reply.
    host.preloadJson("game.do", "getgameaward",
                     QJsonObject{{"RetCode", 0},
                                 {"GameId", kGameId},
                                 {"data", QJsonArray{QJsonObject{{"Nickname", "冠军"}, {"GameNum", 5}}}}});
    open();
    // At stage 8 there is no competition card; gameOverView takes its place.
    EXPECT_EQ(page->gameView(), nullptr);
    // The first opening draws the winners once the award reply is stored.
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return page->gameOverView() && page->gameOverView()->winnerRow(0).nickname->text() == "冠军"; }));
    // Only the first character is compared, so the text after the count is not fixed by this test.
    EXPECT_EQ(page->gameOverView()->winnerRow(0).gameNum->text().left(1), "5");
    EXPECT_EQ(page->gameOverView()->getawardNameLabel()->text(), "春季赛获奖名单");
    EXPECT_EQ(page->gameOverView()->numberOfLikeLabel()->text(), "7人喜欢");
    EXPECT_FALSE(page->gameOverView()->heartButton()->isEnabled());
    EXPECT_FALSE(page->enrollbutton()->isEnabled());
    EXPECT_EQ(page->enrollbutton()->text(), "已结束");
    // The review button pushes the review page, which must open on stage 7 while keeping current
    // status 8 and the same id.
    QTest::mouseClick(page->reviewButton(), Qt::LeftButton);
    TestEnvironment::processEvents();
    auto *review = qobject_cast<GameReviewViewController *>(page->navigationController()->topViewController());
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->mGameStatus(), 7) << "reviewed from the final";
    EXPECT_EQ(review->currentStatus(), 8);
    EXPECT_EQ(review->gameId(), kGameId);
}

TEST_F(GamePageLayout, ARefusedLikeGivesTheHeartBack)
{
    cache({{"Status", 3}, {"LikeCount", 4}});
    open();
    Button *heart = page->gameView()->heartButton();
    ASSERT_TRUE(heart->isEnabled());
    // RetCode 2 is answered as a refusal of the like.
    host.preloadJson("game.do", "likegame", QJsonObject{{"RetCode", 2}});
    QTest::mouseClick(heart, Qt::LeftButton);
    // The click makes the heart liked and disabled before any reply arrives; the refusal later
    // restores both, and the count stays at 4.
    EXPECT_FALSE(heart->isEnabled()) << "red at once";
    EXPECT_EQ(heart->backgroundImage(Button::Normal), GameViewParts::kLikedHeartImage);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return heart->isEnabled(); }));
    EXPECT_EQ(heart->backgroundImage(Button::Normal), GameViewParts::kHeartImage);
    EXPECT_EQ(page->gameView()->numberOfLikeLabel()->text(), "4人喜欢");
    const QList<SimRequest> likes = host.requestsTo("game.do", "likegame");
    ASSERT_EQ(likes.size(), 1);
    EXPECT_EQ(likes.first().queryValue("like"), "1");
}

TEST_F(GamePageLayout, ALikeReplyActsOnTheHeartThatSentItNotOnTheCardsNewOne)
{
    cache({{"Status", 3}, {"LikeCount", 4}});
    open();
    QList<SimReply::Responder> replies;
    // later stores each responder instead of answering, so the test decides when and in what order
    // the two like replies arrive.
    host.preload("game.do", "likegame", SimReply::later([&](SimReply::Responder r) { replies.append(std::move(r)); }));
    // Counts handled like replies, so the test knows the first refusal was processed before
    // checking the new heart.
    QSignalSpy answered(page->findChild<GameActions *>(), &GameActions::likeAnswered);
    QTest::mouseClick(page->gameView()->heartButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return replies.size() == 1; }));

    // The competition's refresh rebuilds the card while the like is out.
    page->data()->refresh();
    TestEnvironment::processEvents();
    // Fetched again because the refresh replaced the card; the new heart is enabled since its own
    // like has not been sent yet.
    Button *heart = page->gameView()->heartButton();
    ASSERT_TRUE(heart->isEnabled());
    QTest::mouseClick(heart, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return replies.size() == 2; }));

    const SimReply refused = SimReply::json(QJsonObject{{"RetCode", 2}});
    // Answers the older request first. Its refusal must act only on the heart that sent it,
    // leaving the new heart disabled and liked.
    ASSERT_TRUE(replies.at(0)(refused));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered.count() == 1; }));
    EXPECT_FALSE(heart->isEnabled()) << "the first card's refusal leaves the new heart as its own like set it";
    EXPECT_EQ(heart->backgroundImage(Button::Normal), GameViewParts::kLikedHeartImage);

    ASSERT_TRUE(replies.at(1)(refused));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return heart->isEnabled(); })) << "its own refusal gives it back";
    EXPECT_EQ(heart->backgroundImage(Button::Normal), GameViewParts::kHeartImage);
}

TEST_F(GamePageLayout, WithoutACompetitionThePageShowsTheNoGamePicture)
{
    // A 500 status fails the getactivegame request, so the page has no competition. open is not
    // used, since it waits for a refreshed signal.
    SimReply broken;
    broken.status = 500;
    host.preload("game.do", "getactivegame", broken);
    show(page);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "getactivegame") == 1; }));
    EXPECT_FALSE(page->nogameImageView()->isHidden());
    // The first bottom button pushes the award page even when there is no competition.
    QTest::mouseClick(page->bottomButtons().at(0), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<AwardViewController *>(page->navigationController()->topViewController()), nullptr);
}

TEST_F(GamePageLayout, ThePageAndItsTickGoWhenItIsPopped)
{
    cache({{"Status", 3}, {"MeStatus", 4}});
    // The page is pushed onto a root's navigation rather than shown alone, so that it can be
    // popped later.
    auto *root = new ViewController;
    show(root);
    // A QPointer turns null when its object is destroyed, letting the test see that popping
    // deletes the page.
    QPointer<GameViewController> pushed(page);
    root->navigationController()->pushViewController(page, false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "getactivegame") == 1; }));
    // The timer is watched the same way, to show that the tick is destroyed along with the page.
    QPointer<Timer> tick(page->timer());
    EXPECT_TRUE(tick->isActive());
    QTest::mouseClick(page->gameView()->pkButton(), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<GameRankViewController *>(root->navigationController()->topViewController()), nullptr);
    // Pushing the rank page over the competition page stops its tick while it is covered.
    EXPECT_FALSE(tick->isActive()) << "paused off screen";
    root->navigationController()->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return pushed.isNull(); }));
    EXPECT_TRUE(tick.isNull());
}

TEST_F(GamePageLayout, ADragFromAPKButtonOpensNothingAndATapOrAHoldOpensItsList)
{
    cache({{"Status", 3}, {"MeStatus", 4}});
    open();
    // ManualTime lets the test move the clock by hand, so a hold lasts exactly kHoldMs and the
    // 3000 ms after a drag is checked for any late opening.
    ManualTime time;
    NavigationController *nav = page->navigationController();
    // Each kind pairs a getter for its button with a check of the pushed top page. The button is
    // fetched again before each gesture rather than reused.
    const struct
    {
        const char *name;
        std::function<Button *()> button;
        std::function<bool(ViewController *)> opened;
    } kinds[] = {
        {"live ranking", [this] { return page->gameView()->pkButton(); },
         [](ViewController *top) { return qobject_cast<GameRankViewController *>(top) != nullptr; }},
        {"stage's participants", [this] { return page->gameView()->pkRankBtn(); },
         [](ViewController *top) { return qobject_cast<PKRemaindViewController *>(top) != nullptr; }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        Button *button = kind.button();
        ASSERT_NE(button, nullptr);
        // A drag of 80 points upward from the centre must leave the button released and open
        // nothing, even after 3000 ms pass.
        FingerDrag::dragBy(button, button->rect().center(), QPoint(0, -80));
        EXPECT_FALSE(button->isDown());
        time.advance(3000);
        TestEnvironment::processEvents();
        EXPECT_EQ(nav->topViewController(), page) << "a drag opens nothing";

        button = kind.button();
        FingerDrag::tap(button, button->rect().center());
        TestEnvironment::processEvents();
        EXPECT_TRUE(kind.opened(nav->topViewController())) << "a tap opens it";
        nav->popToViewController(page, false);
        TestEnvironment::processEvents();

        button = kind.button();
        // The callback runs while the finger is still down, so the list must open from the hold
        // alone, before any release.
        FingerDrag::hold(time, button, button->rect().center(), ListButtonAction::kHoldMs,
                         [&] { EXPECT_TRUE(kind.opened(nav->topViewController())) << "held still"; });
        nav->popToViewController(page, false);
        TestEnvironment::processEvents();
    }
}
