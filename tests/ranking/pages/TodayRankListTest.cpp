/*
 * Tests for today's ranking list page against the simulated host. The page fetches today's list
 * and shows users with at least a thousand steps, capped at 121 rows. The first three rows carry
 * medal images and later rows show a number, with the own user's row marked. The tests check these
 * rows, the reuse of cells, a failed reply, how far the list scrolls inside a tab, and nicknames
 * that contain markup.
 */
#include "platform/ui/URLImageView.h"
#include "ranking/pages/PaceletRankViewController.h"
#include "ranking/pages/RankItemCell.h"
#include "tests/ranking/pages/RankPagesFixture.h"
#include "tests/support/ListEnds.h"
#include "tests/support/LocalFiles.h"

#include <QLabel>

namespace {

// `count` entries with falling steps from `topSteps`, the own user at `own`.
QJsonArray entries(int count, qint64 topSteps, int own = -1, qint64 step = 10)
{
    QJsonArray data;
    // Entry i has 30000 + i as its id, unless it is `own`, which gets the user id stored by the
    // fixture. Its steps are topSteps - i * step.
    for (int i = 0; i < count; ++i)
        data.append(QJsonObject{{"UserId", i == own ? 10001 : 30000 + i},
                                {"TodaySteps", topSteps - i * step},
                                {"Nickname", QStringLiteral("用户%1").arg(i)},
                                {"headImgUrl", ""}});
    return data;
}

class TodayRankList : public RankPagesFixture
{
protected:
    void showList(const QJsonArray &data, int retCode = 0)
    {
        replyWith("register.do", "apprank", data, retCode);
        show(page);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("register.do", "apprank") == 1; }));
    }

    RankItemCell *cell(int row)
    {
        // The row is scrolled to the top first, because the table may only hold cells for rows on
        // screen.
        page->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPositionTop, false);
        return qobject_cast<RankItemCell *>(page->tableView()->cellForRow(IndexPath{0, row}));
    }

    PaceletRankViewController *page = new PaceletRankViewController;
};

} // namespace

TEST_F(TodayRankList, ListsAtMost121UsersOfAThousandStepsNumberedByRow)
{
    // 130 entries from 9000 down by 10 all stay above 1000, so only the 121-row cap cuts the list.
    showList(entries(130, 9000));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->tableView()->numberOfRows(0) == 121; }));
    EXPECT_EQ(cell(120)->textOrder()->text(), "121");
    EXPECT_EQ(page->title(), "今日排名");
    // Writing no snapshot.
    EXPECT_FALSE(defaults().contains(PreferenceKeys::Ranktime));
}

TEST_F(TodayRankList, LeavesOutUsersUnderAThousandAndMarksPlacesAndTheOwnRow)
{
    QJsonArray data = entries(6, 1003, 4, 1); // 1003 … 998: the last two are left out
    // A second 999-step user is inserted at index 1 and is also left out. That leaves 1003, 1002,
    // 1001 and 1000, with the own user at 999 not listed.
    data.insert(1, QJsonObject{{"UserId", 40000}, {"TodaySteps", 999}, {"Nickname", "少"}});
    showList(data);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->tableView()->numberOfRows(0) == 4; }));
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(cell(row)->order()->isVisible()) << row;
        EXPECT_FALSE(cell(row)->textOrder()->isVisible()) << row;
        // Rows 0 to 2 show the medal for their place instead of a number.
        EXPECT_EQ(cell(row)->orderImageName(), RankItemCell::medalFor(row));
    }
    EXPECT_EQ(cell(1)->nickname()->text(), "用户1");
    EXPECT_FALSE(cell(3)->order()->isVisible());
    EXPECT_EQ(cell(3)->textOrder()->text(), "4");
    EXPECT_EQ(cell(3)->steps()->text(), "1000步");
    EXPECT_EQ(page->userList().size(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(cell(row)->me()->isVisible()) << "the own user has 999 steps";
}

// Forty users from 9000 down, with the own user at row 2.
TEST_F(TodayRankList, TheOwnRowIsMarkedAndAReusedCellKeepsNoMarks)
{
    showList(entries(40, 9000, 2));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->tableView()->numberOfRows(0) == 40; }));
    EXPECT_TRUE(cell(2)->me()->isVisible());
    EXPECT_FALSE(cell(1)->me()->isVisible());
    // Scrolled far down, rows reuse the cells of the top rows.
    RankItemCell *low = cell(39);
    EXPECT_EQ(low->textOrder()->text(), "40");
    EXPECT_FALSE(low->order()->isVisible());
    EXPECT_FALSE(low->me()->isVisible());
    RankItemCell reused(PaceletRankViewController::kCellIdentifier);
    QZUser user;
    user.todaySteps = 5000;
    // Filling the same cell first as the own user in first place, then as another user at row 5,
    // must clear both the medal and the own mark. The number shown is the row plus one, here 6.
    reused.setQZUser(user, 0, true);
    reused.setQZUser(user, 5, false);
    EXPECT_TRUE(reused.order()->isHidden());
    EXPECT_TRUE(reused.me()->isHidden());
    EXPECT_EQ(reused.textOrder()->text(), "6");
}

TEST_F(TodayRankList, AFailedReplyLeavesThePageEmpty)
{
    // A RetCode of 1 marks the reply as failed, so no rows are shown.
    showList(entries(5, 9000), 1);
    TestEnvironment::processEvents();
    EXPECT_EQ(page->tableView()->numberOfRows(0), 0);
}

TEST_F(TodayRankList, TheListEndsAtTheWindowsFootForWheelAndDrag)
{
    replyWith("register.do", "apprank", entries(130, 9000));
    // Shown inside a tab, so the window's foot is what ends the list.
    showInTab(page);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->tableView()->numberOfRows(0) == 121; }));
    ListEnds::expectRowsEndAtTheShownBottom(page->tableView());
}

// Any user sets their own nickname: markup in it shows as its characters on
// every row, and a picture of this machine that it names is never read.
TEST_F(TodayRankList, NicknamesShowAsTheirCharacters)
{
    // The nickname is an image tag naming a local picture. It must be shown as plain characters.
    const QString nickname = QStringLiteral("<img src=\"%1\">").arg(LocalFiles::picture());
    QJsonArray data = entries(5, 9000);
    for (const int row : {0, 4}) {
        QJsonObject entry = data[row].toObject();
        entry.insert("Nickname", nickname);
        data[row] = entry;
    }
    showList(data);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->tableView()->numberOfRows(0) == 5; }));
    for (const int row : {0, 4}) {
        EXPECT_EQ(cell(row)->nickname()->text(), nickname) << row;
        EXPECT_FALSE(LocalFiles::shownIn(cell(row)->nickname())) << row;
    }
}
