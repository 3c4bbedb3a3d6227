/*
 * Tests for two game cards and the game-over view. WBGameView is built from a frame, a competition
 * stage and the user's own standing. The tests check which of its two round buttons appear, how
 * they are spaced, which rows show at each stage, and where the fixed pieces sit. The GameOverView
 * test fills up to GameAward::kWinners winner rows from an optional award and checks that the rest
 * keep placeholders.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "ranking/pages/GameOverView.h"
#include "ranking/pages/WBGameView.h"
#include "ui/Frame.h"

#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Every card in these tests gets the full screen width and a height of 400, so horizontal
// positions can be checked against Screen::width().
QRect cardFrame()
{
    return QRect(0, 0, Screen::width(), 400);
}

} // namespace

TEST(WBGameView, TheStageComesFirstThenTheOwnStandingGivesTheSecondButton)
{
    struct Case
    {
        qint64 status;
        qint64 meStatus;
        bool two;
    };
    // The table shows the stage deciding first. Stages 1 and 2 give one button even with an own
    // standing of 4 or 6. At the other stages, 4 and 6 add the ranking button, while 5 and 0 leave
    // one.
    const Case cases[] = {{1, 4, false}, {2, 4, false}, {2, 6, false}, {3, 4, true}, {5, 6, true},
                          {5, 5, false}, {7, 6, true},  {0, 4, true},  {9, 6, true}, {0, 0, false}};
    for (const Case &c : cases) {
        WBGameView card(cardFrame(), c.status, c.meStatus);
        // The status pair is streamed into each failure so a failing row of the table can be
        // identified.
        EXPECT_EQ(card.pkRankBtn() != nullptr, c.two) << c.status << "/" << c.meStatus;
        EXPECT_EQ(card.pkCaption()->text(), "pk所剩人数");
        EXPECT_EQ(card.pkUpLabel()->text(), "30");
        EXPECT_EQ(card.pkDownLabel()->text(), "200");
        // Test 79 pins the single button at 140 wide, so this side is 140.
        const int side = WBGameView::kRoundButtonSide;
        if (c.two) {
            EXPECT_EQ(card.pkRankCaption()->text(), "实时排行榜");
            // Equal gaps left, between and right.
            const int left = card.pkButton()->x();
            // The gap between is measured from the right edge of the first button to the left edge
            // of the second.
            const int between = card.pkRankBtn()->x() - (left + side);
            const int right = Screen::width() - (card.pkRankBtn()->x() + side);
            EXPECT_EQ(left, between);
            // Integer division can leave pixels over for the right gap. On a 375-wide screen, the
            // three gaps share 375 - 280 = 95, so the left and middle gaps are 31 and the right
            // gap is 33.
            EXPECT_LE(std::abs(right - left), 2);
        } else {
            // With one button it is centred. On a 375-wide screen that gives (375 - 140) / 2 =
            // 117.
            EXPECT_EQ(card.pkButton()->x(), (Screen::width() - side) / 2);
        }
    }
}

// Only stage 1 counts as enrolment. It shows the conditions row and has no target row, so the
// target getters return null there.
TEST(WBGameView, EnrolmentShowsConditionsAndLaterStagesTheResultTargetAndDeadline)
{
    WBGameView enrolment(cardFrame(), 1, 0);
    EXPECT_FALSE(enrolment.conditionLabel()->isHidden());
    EXPECT_FALSE(enrolment.conditionCaption()->isHidden());
    EXPECT_EQ(enrolment.conditionCaption()->text(), "报名条件:");
    EXPECT_TRUE(enrolment.joinLabel()->isHidden());
    EXPECT_EQ(enrolment.deadlineCaption()->text(), "报名时间:");
    EXPECT_EQ(enrolment.targetLabel(), nullptr);
    EXPECT_EQ(enrolment.targetCaption(), nullptr);

    // Stage 0 and stages above 2 are included, so every stage except 1 takes the later-stage
    // layout.
    for (qint64 stage : {0, 2, 4, 9}) {
        WBGameView card(cardFrame(), stage, 0);
        EXPECT_TRUE(card.conditionLabel()->isHidden()) << stage;
        EXPECT_TRUE(card.conditionCaption()->isHidden()) << stage;
        EXPECT_FALSE(card.joinLabel()->isHidden()) << stage;
        EXPECT_EQ(card.joinLabel()->text(), "已参加,当前步数/积分,排X位");
        EXPECT_EQ(card.deadlineCaption()->text(), "本轮截止:") << stage;
        // ASSERT rather than EXPECT, because the lines below dereference the target label.
        ASSERT_NE(card.targetLabel(), nullptr) << stage;
        EXPECT_EQ(card.targetCaption()->text(), "本轮目标:");
        EXPECT_EQ(card.targetLabel()->text(), "XXXXXXX");
        // The target row hangs 5 pixels below the bottom of the deadline caption.
        EXPECT_EQ(card.targetLabel()->y(), Frame::buttom(card.deadlineCaption()) + 5);
    }
}

TEST(WBGameView, PlacesItsPictureHeartAndRowsAsFixed)
{
    // Stage 3 with an own standing of 5 gives the single-button layout, which the centred pk
    // button below relies on.
    WBGameView card(cardFrame(), 3, 5);
    EXPECT_EQ(card.imageViewPacelet()->geometry(), QRect(10, 5, 70, 70));
    EXPECT_FALSE(card.imageViewPacelet()->image().isNull()) << "the placeholder picture";
    EXPECT_EQ(card.heartButton()->geometry(), QRect(10, 80, 20, 20));
    EXPECT_EQ(card.heartButton()->backgroundImage(Button::Normal), "newGrayHeat_icon");
    EXPECT_EQ(card.heartButton()->backgroundImage(Button::Disabled), "newRedHeat_icon");
    // The liked state is shown by disabling the heart, so the red heart image is attached to the
    // Disabled state.
    card.heartButton()->setEnabled(false);
    EXPECT_EQ(card.heartButton()->currentState(), Button::Disabled) << "a liked competition shows the red heart";
    EXPECT_EQ(card.numberOfLikeLabel()->text(), "11111人喜欢");
    EXPECT_EQ(card.pkButton()->geometry(), QRect((Screen::width() - 140) / 2, 105, 140, 140));
    EXPECT_EQ(card.pkButton()->backgroundImage(Button::Highlighted), "PKCircleTouched");
    // The time row starts 20 below the single button.
    EXPECT_EQ(card.gameTimeCaption()->y(), Frame::buttom(card.pkButton()) + 20);
    EXPECT_EQ(card.gameTimeCaption()->text(), "比赛时间:");
    EXPECT_EQ(card.gameTimeLabel()->text(), "XXXXXXX");
    EXPECT_EQ(card.gameStateLabel()->text(), "XXXXX");
    EXPECT_EQ(card.gameStateLabel()->y(), Frame::buttom(card.gameTimeCaption()) + 20);
    EXPECT_EQ(card.timeLabel()->font().pixelSize(), 14);
    // numberFont is static, so the big digits share one font across every card.
    EXPECT_EQ(WBGameView::numberFont().pixelSize(), 20);
    EXPECT_EQ(WBGameView::numberFont().families().value(0), "DBLCDTempBlack");
}

TEST(GameOverView, FillsTheWinnersTheAwardHoldsAndPlaceholdersForTheRest)
{
    // Winner i gets id 100 + i and a kill count of 4 - i. Winner 0 has a null HeadImgUrl, which is
    // what the avatar check after the loop depends on.
    const auto winner = [](int i) {
        return QJsonObject{{"QzUserId", 100 + i},
                           {"Nickname", QStringLiteral("冠军%1").arg(i)},
                           {"HeadImgUrl", i == 0 ? QJsonValue() : QJsonValue("http://127.0.0.1:9/w.png")},
                           {"GameNum", 5},
                           {"KillPeopleNum", 4 - i}};
    };
    struct Case
    {
        const char *what;
        std::optional<GameAward> award;
        int filled;
    };
    // The cases give 0, 1 and 3 filled rows. Any place at or above `filled` must show
    // placeholders.
    const Case cases[] = {
        {"no award", std::nullopt, 0},
        {"one winner", GameAward::initWithDic({{"GameId", 1}, {"data", QJsonArray{winner(0)}}}), 1},
        {"three winners",
         GameAward::initWithDic({{"GameId", 1}, {"data", QJsonArray{winner(0), winner(1), winner(2)}}}), 3},
    };
    for (const Case &c : cases) {
        GameOverView view(QRect(0, 0, Screen::width(), 400), c.award);
        // The loop walks every place the view has, not just the filled ones, so the placeholder
        // branch is exercised.
        for (int place = 0; place < GameAward::kWinners; ++place) {
            const GameOverView::WinnerRow &row = view.winnerRow(place);
            if (place < c.filled) {
                EXPECT_EQ(row.nickname->text(), QStringLiteral("冠军%1").arg(place)) << c.what;
                EXPECT_EQ(row.gameNum->text(), "5场") << c.what;
                EXPECT_EQ(row.killPeopleNum->text(), QStringLiteral("%1人").arg(4 - place)) << c.what;
            } else {
                EXPECT_EQ(row.nickname->text(), "") << c.what << place;
                EXPECT_EQ(row.gameNum->text(), "0场") << c.what << place;
                EXPECT_EQ(row.killPeopleNum->text(), "0人") << c.what << place;
                // Comparing cache keys shows that the avatar still holds the very placeholder
                // image, not just an equal-looking one.
                EXPECT_EQ(row.avatar->image().cacheKey(), row.avatar->placeholderImage().cacheKey());
            }
        }
        // A winner without "HeadImgUrl" keeps the placeholder avatar.
        EXPECT_EQ(view.winnerRow(0).avatar->image().cacheKey(), view.winnerRow(0).avatar->placeholderImage().cacheKey());
        // Rows stack with a 10-pixel gap whether or not they are filled.
        EXPECT_EQ(view.winnerRow(1).row->y(), Frame::buttom(view.winnerRow(0).row) + 10);
    }
    // The fixed regions are checked once, on a view with no award.
    GameOverView view(QRect(0, 0, Screen::width(), 400), std::nullopt);
    EXPECT_EQ(view.mRightContent()->geometry(), QRect(115, 10, 200, 100));
    EXPECT_EQ(view.getawardNameLabel()->geometry(), QRect(20, 150, Screen::width() - 40, 30));
    EXPECT_EQ(view.mBottomContent()->y(), 200);
    EXPECT_EQ(view.heartButton()->backgroundImage(Button::Disabled), "newRedHeat_icon");
}
