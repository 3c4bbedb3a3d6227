/*
 * Tests the relatives list page: its empty state, rows built from host state, avatar placeholders
 * when rows are filled again, the message icon driven by the unread count, and the menu behind the
 * message button. The fixture's host answers "relative.do" requests from its relations and
 * accounts state unless a reply is preloaded. reappear() makes the page show again by pushing and
 * popping a blank controller. The page answers each showing with a new getrelatives request, so
 * the helper waits for the request count to rise by one. Host state can therefore be changed
 * between showings and the page's refresh checked.
 */
#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/HasNoFriendsView.h"
#include "circle/pages/MyCodeViewController.h"
#include "circle/pages/MyFriendsListCell.h"
#include "circle/pages/MyFriendsViewController.h"
#include "circle/pages/RelativeFriendsDetailController.h"
#include "circle/pages/RelativeFriendsMessageController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/URLImageView.h"
#include "tests/circle/pages/PeoplePagesFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

class Relatives : public PeoplePagesFixture
{
protected:
    // Shows the list again, as a return from a pushed page does.
    void reappear(MyFriendsViewController *list, qsizetype requestsBefore)
    {
        // Pushing a blank page over the list and popping it makes the list appear again as a
        // return does.
        push(new ViewController);
        nav->popViewControllerAnimated(false);
        // requestsBefore counts getrelatives requests so far. The first showing of the page
        // accounts for one.
        ASSERT_TRUE(waitForRequests("relative.do", "getrelatives", requestsBefore + 1));
        ASSERT_EQ(top(), list);
    }
    // Counts HasNoFriendsView children, so an empty view that was added twice would count as 2.
    int emptyViews(MyFriendsViewController *list) { return int(list->findChildren<HasNoFriendsView *>().size()); }
};

TEST_F(Relatives, TheEmptyStateShowsOnceAndGoesWithTheFirstRelative)
{
    auto *list = push(new MyFriendsViewController);
    // With no relatives in host state, exactly one empty view is expected.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return emptyViews(list) == 1; }));
    // The tab bar stays hidden while the list is on top.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    reappear(list, 1);
    reappear(list, 2);
    // After two more showings with still no relatives, the empty view has not been added again.
    EXPECT_EQ(emptyViews(list), 1);

    // A request from 555 that ownId then accepts makes 555 a relative.
    host.state().relations.requestRelative(555, ownId, 0);
    host.state().relations.answer(ownId, 555, true, 0);
    reappear(list, 3);
    // The empty view must be removed once a relative appears.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return emptyViews(list) == 0; }));
    TestEnvironment::processEvents();
    const QList<TableViewCell *> rows = cells(list->myTableView());
    ASSERT_EQ(rows.size(), 1);
    auto *row = qobject_cast<MyFriendsListCell *>(rows.first());
    EXPECT_EQ(row->nameLabel()->text(), "用户555");
    // A relative with no step, care or sleep data shows the default texts and hides the sleep
    // label.
    EXPECT_EQ(row->stepLabel()->text(), "0步");
    EXPECT_EQ(row->careLbel()->text(), "你还没有关爱过Ta");
    EXPECT_TRUE(row->sleepLabel()->isHidden());
    EXPECT_EQ(row->userID(), 555);

    // Selecting row 0 pushes the detail page, holding that row's record.
    list->didSelectRow(list->myTableView(), IndexPath{0, 0});
    auto *detail = qobject_cast<RelativeFriendsDetailController *>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailDic().value("UserId").toInteger(), 555);
}

TEST_F(Relatives, ARowWithoutAnAvatarShowsThePlaceholderAfterShowingAnother)
{
    // A second account with an avatar address, so the two rows differ in avatar.
    const qint64 withAvatar = host.state().accounts.create("13900000002", "secret1", "阿杰").userId;
    const QString avatar = QStringLiteral("http://127.0.0.1:9/jie.jpg");
    host.state().accounts.setProfileField(withAvatar, "headImgUrl", avatar);
    // Both users become relatives of ownId through a request and an accepted answer.
    for (const qint64 other : {withAvatar, qint64(555)}) {
        host.state().relations.requestRelative(other, ownId, 0);
        host.state().relations.answer(ownId, other, true, 0);
    }
    auto *list = push(new MyFriendsViewController);
    ASSERT_TRUE(waitForRequests("relative.do", "getrelatives"));
    // Each row's avatar address, empty when it shows the placeholder.
    const auto shown = [&] {
        QMap<qint64, QUrl> urls;
        for (TableViewCell *cell : cells(list->myTableView())) {
            auto *row = qobject_cast<MyFriendsListCell *>(cell);
            URLImageView *view = row->headerImageView();
            const bool placeholder = view->image().toImage() == view->placeholderImage().toImage();
            urls.insert(row->userID(), placeholder && !view->isLoading() && view->imageURL().isEmpty()
                                           ? QUrl()
                                           : view->imageURL().isEmpty() ? QUrl("about:another-picture") : view->imageURL());
        }
        return urls;
    };
    // Waits until both rows are on screen.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shown().size() == 2; }));
    EXPECT_EQ(shown().value(withAvatar), QUrl(avatar));
    // User 555 has no avatar address, so its row shows the placeholder.
    EXPECT_EQ(shown().value(555), QUrl());

    // The rows are shown again in another order and without the picture.
    host.state().accounts.setProfileField(withAvatar, "headImgUrl", QString());
    // Cancelling and re-adding 555 before withAvatar changes the list order so that 555 comes
    // first. The cells that showed the avatar are then filled with the other user.
    host.state().relations.cancel(ownId, 555);
    host.state().relations.requestRelative(555, ownId, 0);
    host.state().relations.answer(ownId, 555, true, 0);
    host.state().relations.cancel(ownId, withAvatar);
    host.state().relations.requestRelative(withAvatar, ownId, 0);
    host.state().relations.answer(ownId, withAvatar, true, 0);
    // Only one getrelatives request has been made since this page was pushed.
    reappear(list, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        auto *first = qobject_cast<MyFriendsListCell *>(list->myTableView()->cellForRow({0, 0}));
        return first && first->userID() == 555;
    })) << "the new order shows";
    const QMap<qint64, QUrl> after = shown();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.value(withAvatar), QUrl()) << "no address: the placeholder";
    EXPECT_EQ(after.value(555), QUrl());
}

TEST_F(Relatives, TheMessageIconTellsWhetherUnreadMessagesExist)
{
    struct Case
    {
        QJsonObject reply;
        const char *icon;
    };
    // Reply cases in order: an Unread of 0 or below gives the plain icon, and any positive Unread
    // gives the new-messages icon, even with RetCode 2. A reply without Unread gives the plain
    // icon.
    const Case cases[] = {{{{"Unread", 0}}, "msgBtnD_icon"},
                          {{{"Unread", 1}}, "msgHasNewBtnD_icon"},
                          {{{"Unread", -3}}, "msgBtnD_icon"},
                          {{{"RetCode", 2}, {"Unread", 4}}, "msgHasNewBtnD_icon"},
                          {{{"RetCode", 0}}, "msgBtnD_icon"}};
    for (const Case &c : cases) {
        host.preloadJson("relative.do", "getunread", c.reply);
        auto *list = push(new MyFriendsViewController);
        // hasUnread has a value only after the getunread reply has been handled.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return list->hasUnread().has_value(); }));
        EXPECT_EQ(list->messageBtn()->backgroundImage(Button::Normal), c.icon) << c.icon;
        // Each case pops the page so the next one pushes a fresh page that asks again.
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(Relatives, TheMenuOpensTheOwnCardAndTheMessages)
{
    auto *list = push(new MyFriendsViewController);
    // The message button opens the menu rather than the message page.
    tap(list->messageBtn());
    ASSERT_TRUE(list->menu());
    QStringList titles;
    for (QPushButton *entry : list->menu()->entries())
        titles << entry->text();
    EXPECT_EQ(titles, (QStringList{"扫一扫加亲友", "我的二维码", "消息"}));
    // Entry 1 opens the own code page. The menu closes and its blurred panel is removed from the
    // navigation view.
    tap(list->menu()->entries().at(1));
    TestEnvironment::processEvents();
    EXPECT_TRUE(qobject_cast<MyCodeViewController *>(top()));
    EXPECT_FALSE(list->menu());
    EXPECT_TRUE(nav->findChildren<BlurredMenuPanel *>().isEmpty());

    nav->popViewControllerAnimated(false);
    tap(list->messageBtn());
    // After a return, entry 2 opens the message page.
    tap(list->menu()->entries().at(2));
    TestEnvironment::processEvents();
    EXPECT_TRUE(qobject_cast<RelativeFriendsMessageController *>(top()));
}

} // namespace
