/*
 * Tests the relatives message page against the fixture's host, which answers "relative.do" calls
 * either from replies preloaded with preloadJson or from its own relations state. Each test seeds
 * the host, then opens the page with open(), which pushes the controller and waits for the
 * getmessages request and for the row count. The tests check row order, height and status per
 * message type, and that the care button opens the message editor. They also check that approving
 * posts the row's user and reloads the list, that a refused reject does not reload it, and that a
 * nonzero RetCode leaves no rows.
 */
#include "circle/pages/ApplyAgreedCell.h"
#include "circle/pages/CareLeaveMessageController.h"
#include "circle/pages/CareMessageCell.h"
#include "circle/pages/FriendsApplyMessageCell.h"
#include "circle/pages/RelativeFriendsMessageController.h"
#include "platform/ui/Button.h"
#include "tests/circle/pages/PeoplePagesFixture.h"

#include <QJsonArray>
#include <QLabel>

namespace {

class RelativeMessages : public PeoplePagesFixture
{
protected:
    // Builds one entry in the shape of a getmessages reply. Every entry has the same text and an
    // UpdateTime of 0, so rows differ only by type, user id, nickname and place in the array.
    static QJsonObject message(int type, qint64 userId, const char *nickname)
    {
        return {{"MessageType", type}, {"UserId", userId}, {"Nickname", nickname}, {"MessageText", "多喝水"},
                {"UpdateTime", 0}};
    }
    // Opens the page and waits for its rows (none expected: for the request).
    RelativeFriendsMessageController *open(qsizetype rows)
    {
        auto *page = push(new RelativeFriendsMessageController);
        EXPECT_TRUE(waitForRequests("relative.do", "getmessages"));
        // Waits for exactly `rows` rows in section 0. A wait for zero rows passes at once, which
        // is why the request is awaited first.
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->myTableView()->numberOfRows(0) == rows; }));
        // Lets the table lay out its cells before callers read them with cells().
        TestEnvironment::processEvents();
        return page;
    }
    static QStringList names(RelativeFriendsMessageController *page)
    {
        QStringList out;
        // Cells come in table order, so the list gives the names from top to bottom.
        for (TableViewCell *cell : cells(page->myTableView()))
            out << qobject_cast<RelativeMessageCell *>(cell)->nameLabel()->text();
        return out;
    }
};

TEST_F(RelativeMessages, RowsAreNewestFirstWithTheirKindsAndStatus)
{
    // Five messages of types 2, 5, 3, 4 and 0 for users 1 to 5, all with equal times.
    host.preloadJson("relative.do", "getmessages",
                     {{"RetCode", 0},
                      {"messages", QJsonArray{message(2, 1, "甲"), message(5, 2, "乙"), message(3, 3, "丙"),
                                              message(4, 4, "丁"), message(0, 5, "戊")}}});
    auto *page = open(5);
    ASSERT_EQ(page->relativeMessageArr().size(), 5);
    TableView *table = page->myTableView();
    // The last entry in the array, user 5 of type 0, is expected in row 0.
    EXPECT_EQ(names(page).first(), "戊");
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 200) << "a care message";
    EXPECT_EQ(table->rectForRow({0, 1}).height(), 150) << "an unknown kind";

    struct Expected
    {
        int row;
        const char *status;
    };
    // Rows 1 to 4 are all expected to be ApplyAgreedCell. Row 1, the unknown kind, shows an empty
    // status.
    for (const Expected &e : {Expected{1, ""}, Expected{2, "已拒绝"}, Expected{3, "已通过"}, Expected{4, "已通过"}}) {
        // Each row is scrolled into view first so that cellForRow has a cell to return.
        table->scrollToRow({0, e.row}, TableView::ScrollPositionBottom);
        TestEnvironment::processEvents();
        auto *cell = qobject_cast<ApplyAgreedCell *>(table->cellForRow({0, e.row}));
        ASSERT_TRUE(cell) << e.row;
        EXPECT_EQ(cell->applyHandleLabel()->text(), e.status) << e.row;
    }
    table->scrollToRow({0, 0}, TableView::ScrollPositionTop);
    TestEnvironment::processEvents();
    auto *care = qobject_cast<CareMessageCell *>(table->cellForRow({0, 0}));
    ASSERT_TRUE(care);
    EXPECT_EQ(care->careTextLbel()->text(), "多喝水");
    // The care button pushes the editor addressed to the user of row 0, user 5.
    tap(care->careHimBtn());
    auto *editor = qobject_cast<CareLeaveMessageController *>(top());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->touserID(), 5);
}

TEST_F(RelativeMessages, ApprovingSendsTheRowsUserAndReloadsTheList)
{
    // Seeds host state instead of preloading a reply: a relative request from 555 and a care
    // message from 777.
    host.state().relations.requestRelative(555, ownId, 0);
    host.state().relations.sendCare(777, ownId, "早点睡", 1);
    auto *page = open(2);
    // The host gives these users nicknames made from their ids. The later care message from 777
    // comes first.
    EXPECT_EQ(names(page), (QStringList{"用户777", "用户555"}));
    auto *request = qobject_cast<FriendsApplyMessageCell *>(page->myTableView()->cellForRow({0, 1}));
    ASSERT_TRUE(request);
    tap(request->agreeBtn());
    ASSERT_TRUE(waitForRequests("relative.do", "approve"));
    // The approve request carries the id of the user whose request row was tapped.
    EXPECT_EQ(last("relative.do", "approve").param("requestuserid"), "555");
    // A good approve answer must trigger a second getmessages request.
    ASSERT_TRUE(waitForRequests("relative.do", "getmessages", 2)) << "a good answer loads the list again";
    // The reload rebuilds row 1 as an answered request, so the test waits for the cell class to
    // change.
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return qobject_cast<ApplyAgreedCell *>(page->myTableView()->cellForRow({0, 1})) != nullptr; }));
    auto *answered = qobject_cast<ApplyAgreedCell *>(page->myTableView()->cellForRow({0, 1}));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->applyHandleLabel()->text(), "已通过");
    // The approval also reaches the host state: ownId and 555 are now relatives.
    EXPECT_TRUE(host.state().relations.areRelatives(ownId, 555));

    // A refused answer leaves the list as it is.
    host.preloadJson("relative.do", "reject", {{"RetCode", 2}});
    // Called directly rather than through a cell tap. A reject answer with RetCode 2 must not
    // reload the list.
    page->handleReject(555);
    ASSERT_TRUE(waitForRequests("relative.do", "reject"));
    EXPECT_EQ(sent("relative.do", "getmessages"), 2);
}

TEST_F(RelativeMessages, AnEmptyOrRefusedReplyLeavesAnEmptyTable)
{
    // RetCode 3 comes with one message, and the page must ignore it and show zero rows.
    host.preloadJson("relative.do", "getmessages", {{"RetCode", 3}, {"messages", QJsonArray{message(0, 1, "甲")}}});
    auto *page = open(0);
    EXPECT_EQ(page->myTableView()->numberOfRows(0), 0);
}

} // namespace
