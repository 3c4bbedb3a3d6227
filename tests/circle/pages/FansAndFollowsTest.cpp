/*
 * Tests the fans and follows lists: how a FansListCell lays out its lines, the title and request
 * each list variant uses, navigation from a row to a user's home page, and empty lists after a
 * refused or empty response. Pages are pushed onto the fixture's navigation stack through open().
 * The fixture's simulated host records each request and serves preloaded JSON, and the tests check
 * both.
 */
#include "circle/pages/FansListCell.h"
#include "circle/pages/FansListController.h"
#include "circle/pages/FocusListController.h"
#include "circle/pages/MyHomePageController.h"
#include "tests/circle/pages/PeoplePagesFixture.h"

#include <QJsonArray>
#include <QLabel>

namespace {

class FansAndFollows : public PeoplePagesFixture
{
protected:
    // Sets the user id and the own-page flag before push(), so whatever the page does once shown
    // already sees them.
    template <typename Page>
    Page *open(qint64 userId, bool own)
    {
        auto *page = new Page;
        page->setUserID(QString::number(userId));
        page->setIsMyFansPage(own);
        push(page);
        return page;
    }
};

TEST_F(FansAndFollows, BothLinesOfAPeopleRowFitWholeInsideIt)
{
    FansListCell cell;
    cell.resize(375, FansListCell::kHeight);
    for (QLabel *line : {cell.nameLabel(), cell.signTextLabel()}) {
        EXPECT_GE(line->height(), line->fontMetrics().height());
        // bottom() is inclusive, so adding 1 gives the exclusive lower edge to compare with the
        // cell height.
        EXPECT_LE(line->geometry().bottom() + 1, FansListCell::kHeight);
    }
    // The name line must end above the point where the signature line starts.
    EXPECT_LT(cell.nameLabel()->geometry().bottom(), cell.signTextLabel()->y());
}

TEST_F(FansAndFollows, TitlesAndRequestsFollowTheListAndItsUser)
{
    struct Case
    {
        bool fans;
        bool own;
        const char *title;
        const char *method;
        const char *param;
    };
    // Fans lists call getfollowlist keyed by touserid, and follows lists call gettolist keyed by
    // fromuserid. The title depends on both the list kind and whether the page is the own user's.
    const Case cases[] = {{true, true, "我的粉丝", "getfollowlist", "touserid"},
                          {true, false, "他的粉丝", "getfollowlist", "touserid"},
                          {false, true, "我的关注", "gettolist", "fromuserid"},
                          {false, false, "TA的关注", "gettolist", "fromuserid"}};
    for (const Case &c : cases) {
        // 555 is the id of some other user, used when the page is not the own user's.
        const qint64 userId = c.own ? ownId : 555;
        // The cast to the shared base gives both branches of the conditional the same type.
        FollowListController *page = c.fans ? static_cast<FollowListController *>(open<FansListController>(userId, c.own))
                                            : open<FocusListController>(userId, c.own);
        EXPECT_EQ(page->title(), c.title);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("follow.do", c.method).isEmpty(); }));
        EXPECT_EQ(last("follow.do", c.method).param(c.param), QString::number(userId)) << c.title;
        // Clearing the recorded requests keeps the next case's wait from passing on this case's
        // request.
        host.clearRequests();
    }
}

TEST_F(FansAndFollows, TheOwnRowOpensTheOwnPageAndAnotherRowThatUsersPage)
{
    // User 555 gets two followers, the own user and 777, and the rows come back in that order.
    host.state().relations.follow(ownId, 555);
    host.state().relations.follow(777, 555);
    auto *page = open<FansListController>(555, false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->fansListArr().size() == 2; }));
    TestEnvironment::processEvents();
    const QList<TableViewCell *> rows = cells(page->myTableView());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(qobject_cast<FansListCell *>(rows[0])->nameLabel()->text(), "迅鹿用户");
    EXPECT_EQ(qobject_cast<FansListCell *>(rows[1])->nameLabel()->text(), "用户777");

    // Choosing the own user's row opens a home page flagged as the own page, even though the list
    // belongs to 555.
    page->didSelectRow(page->myTableView(), IndexPath{0, 0});
    auto *own = qobject_cast<MyHomePageController *>(top());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isMyHomePage());
    EXPECT_EQ(own->userID(), QString::number(ownId));
    // Popping the page makes top() return the page that the next selection opens.
    nav->popViewControllerAnimated(false);

    page->didSelectRow(page->myTableView(), IndexPath{0, 1});
    auto *theirs = qobject_cast<MyHomePageController *>(top());
    ASSERT_TRUE(theirs);
    EXPECT_FALSE(theirs->isMyHomePage());
    EXPECT_EQ(theirs->userID(), "777");
}

TEST_F(FansAndFollows, ARefusedOrEmptyListShowsNoRows)
{
    // RetCode 2 comes with a non-empty userlist; that list is ignored and no row shows.
    host.preloadJson("follow.do", "gettolist", {{"RetCode", 2}, {"userlist", QJsonArray{QJsonObject{{"Id", 1}}}}});
    auto *refused = open<FocusListController>(ownId, true);
    ASSERT_TRUE(waitForRequests("follow.do", "gettolist"));
    EXPECT_EQ(refused->myTableView()->numberOfRows(0), 0);
    // With nothing preloaded and no followers, the fans list also shows zero rows.
    auto *empty = open<FansListController>(ownId, true);
    ASSERT_TRUE(waitForRequests("follow.do", "getfollowlist"));
    EXPECT_EQ(empty->myTableView()->numberOfRows(0), 0);
}

} // namespace
