/*
 * Drives the user home page against a simulated host: each test seeds accounts, moments, comments,
 * devices or relations in host.state(), opens the page for the own user or for another, and checks
 * the header, the profile rows, the latest-moment and latest-reply rows, the texts kept in user
 * defaults, and the follow requests sent. The fixture routes HTTP through its own
 * QNetworkAccessManager so it can count answered profile reads. open() waits for the profile, the
 * latest-reply request and two profile replies before it hands the page back. Several tests cut,
 * fail or hold answers to check what the page shows when a follow's result is unknown or when a
 * read lands after a newer change.
 */
#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "circle/PersonInfoData.h"
#include "circle/pages/FansListController.h"
#include "circle/pages/FocusListController.h"
#include "circle/pages/LatestReplyCell.h"
#include "circle/pages/LeftAndRightCell.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/pages/MyHomePageHeaderCell.h"
#include "circle/pages/DSStatusPhotoView.h"
#include "circle/pages/TapLabel.h"
#include "circle/pages/TopicCell.h"
#include "circle/pages/WBStatusPhotosView.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhotoBrowser.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "tests/circle/pages/PeoplePagesFixture.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/ListEnds.h"
#include "tests/support/LostAnswer.h"
#include "tests/support/PlaceholderViewController.h"

#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Adds a second account, signature and hobby texts for both users, one album photo for the own
// user, and a counter of answered profile requests on top of the shared people-pages fixture.
class UserHomePage : public PeoplePagesFixture
{
protected:
    void SetUp() override
    {
        PeoplePagesFixture::SetUp();
        // The second user is the one the tests open and follow; its texts differ from the own
        // user's, so a row shows whose profile it holds.
        other = host.state().accounts.create("13900000001", "secret1", "阿杰").userId;
        host.state().accounts.setProfileField(other, "signText", "周末一起跑");
        host.state().accounts.setProfileField(other, "Hobby", "跑步");
        host.state().accounts.setProfileField(ownId, "signText", "每天一万步");
        host.state().accounts.setProfileField(ownId, "Hobby", "游泳");
        // One photo in the own album, so the first test's editor route receives an album of
        // exactly one entry.
        host.state().accounts.addAlbumPhoto(ownId, 71, "http://pictures/1.jpg");
        HttpClient::setNetworkAccessManager(&network);
        // Each finished reply whose URL query contains appgetotheruserinfo adds one: the bool from
        // contains() converts to 0 or 1.
        QObject::connect(&network, &QNetworkAccessManager::finished, &network, [this](QNetworkReply *reply) {
            profileReplies += reply->request().url().query().contains(QStringLiteral("appgetotheruserinfo"));
        });
    }

    // Pushes a page for userId and marks it as the own page only when userId equals ownId. The
    // waits are EXPECTs, not ASSERTs, so a test still goes on with the page it got.
    MyHomePageController *open(qint64 userId)
    {
        auto *page = new MyHomePageController;
        page->setUserID(QString::number(userId));
        page->setIsMyHomePage(userId == ownId);
        push(page);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->personInfo().has_value(); }));
        EXPECT_TRUE(waitForRequests("moments.do", "getlatestreply"));
        // Both profile requests (the load's and the appearance's) answered:
        // a late one would store its texts over what a test sets next.
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return profileReplies >= 2; }))
            << profileReplies << " profile replies";
        // Lets the handlers of the last replies run before the caller inspects the page.
        TestEnvironment::processEvents();
        return page;
    }
    // Scrolls the row to the bottom of the view and processes events first, so the table holds a
    // cell for it; the result is null when that cell is not a Cell.
    template <typename Cell>
    Cell *row(MyHomePageController *page, int section, int row)
    {
        page->tableView()->scrollToRow(IndexPath{section, row}, TableView::ScrollPositionBottom);
        TestEnvironment::processEvents();
        return qobject_cast<Cell *>(page->tableView()->cellForRow(IndexPath{section, row}));
    }
    // In section 1, row 0 holds the signature and row 1 the device name, as the tests below read
    // them.
    QString profileText(MyHomePageController *page, int profileRow)
    {
        return row<LeftAndRightCell>(page, 1, profileRow)->rightLabel()->text();
    }
    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    // Set in SetUp to the id the host returned for the second account.
    qint64 other = 0;
    // The requests go through it, so the test sees each reply's end.
    QNetworkAccessManager network;
    // The loop test resets this before each open(); otherwise the count left from the last page
    // would already satisfy open()'s wait for two replies.
    int profileReplies = 0;
};

// The own page titles itself 我的主页, stores the profile's signText and Hobby in user defaults, and
// shows the signature in row 0; its edit button goes to the EditMyInfo route with the album and
// never follows.
TEST_F(UserHomePage, TheOwnPageStoresTheReturnedTextsAndOpensTheEditorWithTheAlbum)
{
    QVariantList editorAlbum;
    // Replacing the EditMyInfo route captures the album argument and returns a placeholder instead
    // of the real editor.
    PageRoutes::shared().add(PageRouteNames::EditMyInfo, [&](const PageRoutes::Arguments &arguments) -> ViewController * {
        editorAlbum = arguments.value("album").toList();
        return new PlaceholderViewController("editor");
    });
    MyHomePageController *page = open(ownId);
    EXPECT_EQ(page->title(), "我的主页");
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::SignText), "每天一万步");
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Hobby), "游泳");
    EXPECT_EQ(profileText(page, 0), "每天一万步");

    QTest::mouseClick(page->headerCell()->editInfoBtn(), Qt::LeftButton);
    ASSERT_EQ(editorAlbum.size(), 1);
    EXPECT_EQ(editorAlbum.first().toMap().value("PicUrl"), "http://pictures/1.jpg");
    EXPECT_EQ(sent("follow.do", "follow"), 0) << "the own page never follows";
}

// The signature and hobby editors store what the host took and post
// changeMyInfo; the own page under them redraws with the profile it holds,
// which must not put the old texts back over the saved ones.
TEST_F(UserHomePage, ARedrawAfterAnEditorsSaveKeepsTheSavedTexts)
{
    MyHomePageController *page = open(ownId);
    ASSERT_EQ(defaults().stringForKey(PreferenceKeys::SignText), "每天一万步");
    // Writes new texts the way an editor's save would, then posts the notification the editors
    // post.
    defaults().setObject("周末爬山", PreferenceKeys::SignText);
    defaults().setObject("爬山", PreferenceKeys::Hobby);
    NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
    TestEnvironment::processEvents();
    EXPECT_EQ(profileText(page, 0), "每天一万步") << "the page redrew with the profile it holds";
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::SignText), "周末爬山");
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Hobby), "爬山");
}

// When every profile read answers ErrCode 1, personInfo stays empty, the stored texts stay as they
// were, the device row shows its fallback text and the fans count reads 0.
TEST_F(UserHomePage, AnErrorReplyKeepsTheProfileAndTheStoredTexts)
{
    defaults().setObject("旧签名", PreferenceKeys::SignText);
    defaults().setObject("旧爱好", PreferenceKeys::Hobby);
    host.preloadJson("register.do", "appgetotheruserinfo", {{"ErrCode", 1}});
    // Pushed by hand, because open() would wait for a profile that never arrives.
    auto *page = new MyHomePageController;
    page->setUserID(QString::number(ownId));
    page->setIsMyHomePage(true);
    push(page);
    // Two profile reads, the load's and the appearance's, both answered with the error before any
    // check.
    ASSERT_TRUE(waitForRequests("register.do", "appgetotheruserinfo", 2));
    TestEnvironment::processEvents();
    EXPECT_FALSE(page->personInfo().has_value());
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::SignText), "旧签名");
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Hobby), "旧爱好");
    EXPECT_EQ(profileText(page, 1), "迅鹿智能设备");
    EXPECT_EQ(page->headerCell()->fansLabel()->text(), "0");
}

// On another user's page, a tap on the enabled button sends follow with touserid and fromuserid
// and switches the picture to alreadyFocus_icon but leaves the fans count; a second tap unfollows
// and restores addFocusBtn_icon.
TEST_F(UserHomePage, FollowingChangesThePictureAndStateButNotTheCounts)
{
    // A stored signature that must survive opening another user's page.
    defaults().setObject("我的签名", PreferenceKeys::SignText);
    MyHomePageController *page = open(other);
    EXPECT_EQ(page->title(), "TA的主页");
    EXPECT_EQ(profileText(page, 0), "周末一起跑");
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::SignText), "我的签名") << "another user's page stores nothing";
    Button *button = page->headerCell()->editInfoBtn();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->backgroundImage(Button::Normal), "addFocusBtn_icon");

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("关注成功"); }));
    EXPECT_EQ(last("follow.do", "follow").param("touserid"), QString::number(other));
    EXPECT_EQ(last("follow.do", "follow").param("fromuserid"), QString::number(ownId));
    EXPECT_TRUE(host.state().relations.follows(ownId, other));
    EXPECT_EQ(page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal), "alreadyFocus_icon");
    EXPECT_EQ(page->headerCell()->fansLabel()->text(), "0") << "counts change with the next profile";

    QTest::mouseClick(page->headerCell()->editInfoBtn(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("取消关注成功"); }));
    EXPECT_FALSE(host.state().relations.follows(ownId, other));
    EXPECT_EQ(page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal), "addFocusBtn_icon");
}

// A follow and an unfollow the host took but whose answers were lost (the
// connection cut after the write, or a gateway's 502): the page says the
// result is not known, sends nothing again, and reads the profile again to
// show what the host holds: the button and the fans count.
TEST_F(UserHomePage, AFollowWhoseAnswerIsLostSaysSoAndShowsWhatTheHostHolds)
{
    // Each kind of lost answer gets a fresh page: clearing requests makes the sent counts below
    // start at zero.
    for (const LostAnswer &lost : LostAnswer::all()) {
        SCOPED_TRACE(lost.label);
        host.clearRequests();
        // The same loss is applied to both the follow and the unfollow call.
        lost.applyTo(host, {"follow", "unfollow"});
        profileReplies = 0;
        MyHomePageController *page = open(other);
        ASSERT_EQ(page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal), "addFocusBtn_icon");
        ASSERT_EQ(page->headerCell()->fansLabel()->text(), "0");

        QTest::mouseClick(page->headerCell()->editInfoBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("未能确认是否关注成功"); }));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] {
            return page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal) == "alreadyFocus_icon";
        })) << "the profile read again shows the follow the host holds";
        // The fans count reads 1 only because the profile was read again; an answered follow
        // leaves the count alone.
        EXPECT_EQ(page->headerCell()->fansLabel()->text(), "1");
        EXPECT_TRUE(host.state().relations.follows(ownId, other));
        EXPECT_FALSE(toasts().contains("关注成功"));

        QTest::mouseClick(page->headerCell()->editInfoBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("未能确认是否取消关注成功"); }));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] {
            return page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal) == "addFocusBtn_icon";
        }));
        EXPECT_EQ(page->headerCell()->fansLabel()->text(), "0");
        EXPECT_FALSE(host.state().relations.follows(ownId, other));
        // One request each: a result that is not known is never sent again.
        EXPECT_EQ(sent("follow.do", "follow"), 1);
        EXPECT_EQ(sent("follow.do", "unfollow"), 1);
        // Pops back to the first controller and clears the toasts, so the next case's waits cannot
        // match messages left by this one.
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->viewControllers().size() == 1; }));
        ToastsOnScreen::clear(window);
    }
}

// A follow lost on its way (a gateway's 502 before the host) is read back;
// the user taps + again, answered, before the slow read answers with the
// profile from before. The late read is dropped: the page shows the follow
// the host holds, and the next tap unfollows.
TEST_F(UserHomePage, AProfileReadThatLandsAfterANewerFollowIsDropped)
{
    MyHomePageController *page = open(other);
    // The header is built again with each profile: the button is looked up each time.
    const auto button = [page] { return page->headerCell()->editInfoBtn(); };
    // A 502 with an HTML body on follow: the page cannot tell whether the follow was taken, so it
    // reads the profile again.
    host.preload("follow.do", "follow", SimReply::text("<html><body>502 Bad Gateway</body></html>", 502, "text/html"));
    // Profile answers are held, so that reread stays pending while the second tap is sent and
    // answered.
    host.holdAnswers("appgetotheruserinfo");
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.heldAnswerCount("appgetotheruserinfo") == 1; }))
        << "the profile is read again, and its answer is slow";
    EXPECT_FALSE(host.state().relations.follows(ownId, other));

    // Without the preload, the second follow reaches the host and gets a normal answer.
    host.clearPreloads();
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("关注成功"); }));
    EXPECT_TRUE(host.state().relations.follows(ownId, other));
    // Counting from here makes the wait below end only when the held read lands.
    const int repliesBefore = profileReplies;
    host.releaseAnswers("appgetotheruserinfo");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return profileReplies > repliesBefore; })) << "the late read landed";
    TestEnvironment::processEvents();

    EXPECT_EQ(button()->backgroundImage(Button::Normal), "alreadyFocus_icon") << "what the host holds";
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(waitForRequests("follow.do", "unfollow")) << "the next tap unfollows";
    // Two follows were sent, the failed one and the answered one; the late read, which shows no
    // follow, did not reset the button, so this tap unfollows.
    EXPECT_EQ(sent("follow.do", "follow"), 2);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.state().relations.follows(ownId, other); }));
}

// A drag up from the follow button moves the table by more than 30, a drag that comes back to its
// start sends nothing either, and a plain tap afterwards still follows.
TEST_F(UserHomePage, ADragFromTheFollowButtonScrollsThePageAndFollowsNobody)
{
    MyHomePageController *page = open(other);
    // toTop moves this clock on by 3000 before scrolling back, so each gesture starts at the top
    // with time passed since the last one.
    ManualTime time;
    TableView *table = page->tableView();
    const auto toTop = [&] {
        time.advance(3000);
        table->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
        TestEnvironment::processEvents();
    };
    Button *button = page->headerCell()->editInfoBtn();
    ASSERT_TRUE(button->isEnabled());
    // The centre is in the button's own coordinates; every gesture below starts there.
    const QPoint center = button->rect().center();
    const qreal before = table->contentOffset().y();
    FingerDrag::dragBy(button, center, QPoint(0, -60));
    EXPECT_GT(table->contentOffset().y() - before, 30) << "the page follows the finger";
    toTop();
    FingerDrag::dragAndReturn(page->headerCell()->editInfoBtn(), center, QPoint(0, 40));
    toTop();
    EXPECT_EQ(sent("follow.do", "follow"), 0);
    EXPECT_EQ(page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal), "addFocusBtn_icon");

    FingerDrag::tap(page->headerCell()->editInfoBtn(), center);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("关注成功"); })) << "a tap still follows";
    EXPECT_EQ(sent("follow.do", "follow"), 1);
}

// A follow reply holding Result but no RetCode counts as no follow: no success toast, and the
// button keeps addFocusBtn_icon.
TEST_F(UserHomePage, AFollowReplyWithoutRetCodeIsNoFollow)
{
    MyHomePageController *page = open(other);
    host.preloadJson("follow.do", "follow", {{"Result", 0}});
    QTest::mouseClick(page->headerCell()->editInfoBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitForRequests("follow.do", "follow"));
    EXPECT_FALSE(toasts().contains("关注成功"));
    EXPECT_EQ(page->headerCell()->editInfoBtn()->backgroundImage(Button::Normal), "addFocusBtn_icon");
}

// While the profile read hangs, the header's button is disabled, and even calling handleEditMyInfo
// directly sends no follow.
TEST_F(UserHomePage, TheFollowButtonWaitsForTheProfile)
{
    host.preload("register.do", "appgetotheruserinfo", SimReply::hanging());
    auto *page = new MyHomePageController;
    page->setUserID(QString::number(other));
    push(page);
    // The cell is fetched without scrolling, since the page is pushed by hand and open() would
    // wait forever on the hanging read.
    Button *button = qobject_cast<MyHomePageHeaderCell *>(page->tableView()->cellForRow(IndexPath{0, 0}))->editInfoBtn();
    EXPECT_FALSE(button->isEnabled());
    page->handleEditMyInfo();
    TestEnvironment::processEvents();
    EXPECT_EQ(sent("follow.do", "follow"), 0);
}

// Two picture-only moments: the topic row shows 【图片】 and a total of 2, and with no replies the
// reply row shows an empty line and 0.
TEST_F(UserHomePage, LatestRowsShowPicturesOnlyMomentsAndTotals)
{
    SimMoments::Moment moment;
    moment.userId = other;
    moment.createTime = 1000;
    moment.pictures = {"http://pictures/a.jpg", "http://pictures/b.jpg"};
    host.state().moments.add(moment);
    // The copy keeps the pictures but adds text and an earlier time, so the row must show the
    // newer, picture-only moment.
    SimMoments::Moment older = moment;
    older.createTime = 500;
    older.text = "更早的";
    host.state().moments.add(older);
    MyHomePageController *page = open(other);
    // The latest rows fill after open() returns, so the count is awaited before the row is read.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return row<TopicCell>(page, 2, 0)->topicNumberLabel()->text() == "2"; }));
    TopicCell *topic = row<TopicCell>(page, 2, 0);
    EXPECT_EQ(topic->topicDetailLabel()->text(), "【图片】");
    EXPECT_EQ(topic->topicNumberLabel()->text(), "2");
    LatestReplyCell *reply = row<LatestReplyCell>(page, 2, 1);
    EXPECT_EQ(reply->topicDetailLabel()->text(), "") << "no answered nickname and no moment text";
    EXPECT_EQ(reply->topicNumberLabel()->text(), "0");
}

// Three of the four comments come from ownId; the row shows 3 and the newest of them, 一起 at 4000,
// while 好的 at 5000 is left out because the other user wrote it.
TEST_F(UserHomePage, TheLatestReplyRowShowsTheNewestReplyTheUserWroteAndHowMany)
{
    SimMoments::Moment moment;
    moment.userId = other;
    moment.text = "周末跑步";
    moment.createTime = 1000;
    SimMoments &moments = host.state().moments;
    const qint64 momentId = moments.add(moment).id;
    // Each entry gives the writer, the user answered, the text and the creation time of one
    // comment on the moment.
    const struct
    {
        qint64 from;
        qint64 to;
        const char *text;
        qint64 time;
    } comments[] = {{ownId, other, "加油", 3000}, {ownId, other, "一起", 4000}, {other, ownId, "好的", 5000},
                    {ownId, other, "更早的", 2000}};
    for (const auto &c : comments) {
        SimMoments::Comment comment;
        comment.fromUserId = c.from;
        comment.toUserId = c.to;
        comment.text = c.text;
        comment.createTime = c.time;
        moments.addComment(*moments.find(momentId), comment);
    }
    MyHomePageController *page = open(ownId);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return row<LatestReplyCell>(page, 2, 1)->topicNumberLabel()->text() == "3"; }))
        << "the replies the user wrote, not those written to them";
    LatestReplyCell *reply = row<LatestReplyCell>(page, 2, 1);
    EXPECT_EQ(reply->topicDetailLabel()->text(), "回复阿杰:周末跑步");
    EXPECT_EQ(reply->replyInfoLabel()->text(), "一起");
}

// The topic row's detail label must end before the arrow, end in an ellipsis, hold a prefix of the
// moment's text made of whole characters, and wrap to more than one line but no more than two.
TEST_F(UserHomePage, ALongLatestMomentShowsTwoLinesOfWholeCharactersBeforeTheArrow)
{
    SimMoments::Moment moment;
    moment.userId = other;
    moment.createTime = 1000;
    moment.text = QStringLiteral("第一组今天走了一万两千步，第二组走了九千步，第三组还在路上，第四组已经到了终点。明天继续加油！");
    host.state().moments.add(moment);
    MyHomePageController *page = open(other);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return row<TopicCell>(page, 2, 0)->topicNumberLabel()->text() == "1"; }));
    TopicCell *topic = row<TopicCell>(page, 2, 0);
    QLabel *detail = topic->topicDetailLabel();
    EXPECT_LE(detail->geometry().right(), topic->contentView()->width() - 1) << "the text ends before the arrow";
    const QString shown = detail->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Removing the newlines lets wrapped text match the moment's prefix; chopped(1) drops the
    // ellipsis.
    EXPECT_TRUE(moment.text.startsWith(QString(shown).remove(QLatin1Char('\n')).chopped(1)))
        << "whole characters of the text, then the ellipsis";
    // Height of text wrapped at the label's width inside a 1000-high box; the first character
    // alone gives the height of one line.
    const auto heightOf = [detail](const QString &text) {
        return detail->fontMetrics().boundingRect(QRect(0, 0, detail->width(), 1000), Qt::TextWordWrap, text).height();
    };
    const int needed = heightOf(shown);
    EXPECT_LE(needed, 2 * heightOf(shown.left(1))) << "two lines at most";
    EXPECT_GT(needed, heightOf(shown.left(1))) << "both lines are used";
    // The label is tall enough for the lines it needs.
    EXPECT_LE(needed, detail->height());
}

// The grey line of the 回复 row holds whole characters and ends in "…" when
// the answered moment goes on, and it ends before the arrow.
TEST_F(UserHomePage, ALongAnsweredMomentEndsInAnEllipsisOnTheReplyRow)
{
    // One comment by ownId on a long moment makes the own page's reply row show 回复, the answered
    // nickname and as much of that moment as fits.
    SimMoments::Moment moment;
    moment.userId = other;
    moment.createTime = 1000;
    moment.text = QStringLiteral("第一组今天走了一万两千步，第二组走了九千步，第三组还在路上，第四组已经到了终点。");
    SimMoments &moments = host.state().moments;
    const qint64 momentId = moments.add(moment).id;
    SimMoments::Comment comment;
    comment.fromUserId = ownId;
    comment.toUserId = other;
    comment.text = "加油";
    comment.createTime = 2000;
    moments.addComment(*moments.find(momentId), comment);
    MyHomePageController *page = open(ownId);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return row<LatestReplyCell>(page, 2, 1)->topicNumberLabel()->text() == "1"; }));
    LatestReplyCell *reply = row<LatestReplyCell>(page, 2, 1);
    QLabel *detail = reply->topicDetailLabel();
    EXPECT_LE(detail->geometry().right(), reply->contentView()->width() - 1) << "the line ends before the arrow";
    const QString shown = detail->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The shown text without its ellipsis is a prefix of the reply prefix plus the whole moment
    // text.
    EXPECT_TRUE(QStringLiteral("回复阿杰:%1").arg(moment.text).startsWith(shown.chopped(1)));
    // The whole line's width fits in the label, so no glyph is clipped.
    EXPECT_LE(detail->fontMetrics().horizontalAdvance(shown), detail->width()) << "nothing of it is cut";
}

// Only the number 1 gives man_icon; the number 2, the number 0, the string "1" and a missing Sex
// all give woman_icon.
TEST_F(UserHomePage, TheHeaderShowsTheDeviceSexAndAlbum)
{
    struct Case
    {
        QJsonValue sex;
        const char *icon;
    };
    const Case cases[] = {{1, "man_icon"}, {2, "woman_icon"}, {0, "woman_icon"}, {"1", "woman_icon"},
                          {QJsonValue::Undefined, "woman_icon"}};
    for (const Case &c : cases) {
        // A lone header cell, set up straight from a parsed reply without any page.
        MyHomePageHeaderCell cell;
        QJsonObject reply{{"album", QJsonArray{}}};
        // Undefined marks the case where the reply carries no Sex key at all.
        if (!c.sex.isUndefined())
            reply.insert("Sex", c.sex);
        const PersonInfoData info = PersonInfoData::initWithDic(reply);
        cell.configureCellWithPersonData(&info);
        EXPECT_EQ(cell.sexImageName(), c.icon);
        // An empty album leaves the photo strip's content 15 wide.
        EXPECT_EQ(cell.wbStatusPhotoView()->widget()->width(), 15) << "an empty album";
    }

    // A device of model VTA bound to the other user; profile row 1 is awaited because it may
    // change after open() returns.
    host.state().devices.addDevice({{"Mac", "A1B2C3D4E5F6"}, {"DeviceModel", "VTA"}});
    host.state().devices.bind(other, "A1B2C3D4E5F6");
    MyHomePageController *page = open(other);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return profileText(page, 1) == "迅鹿嗒嗒手环"; }));
}

// Emitting tapped on the fans count pushes the fans list, titled 我的粉丝, for the own user's id.
TEST_F(UserHomePage, TheCountsOpenTheListsWithTheirTitles)
{
    MyHomePageController *page = open(ownId);
    emit page->headerCell()->fansLabel()->tapped();
    auto *fans = qobject_cast<FansListController *>(top());
    ASSERT_TRUE(fans);
    EXPECT_EQ(fans->title(), "我的粉丝");
    EXPECT_EQ(fans->userID(), QString::number(ownId));
}

TEST_F(UserHomePage, ADragFromACountScrollsThePageAndOpensNoList)
{
    MyHomePageController *page = open(ownId);
    TableView *table = page->tableView();
    const auto toTop = [&] {
        table->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
        TestEnvironment::processEvents();
    };
    // For each count, a drag down and a drag back to its start scroll the page and push nothing;
    // each drag waits until the table stops dragging and decelerating, so the next one starts at
    // rest.
    for (const bool fans : {true, false}) {
        SCOPED_TRACE(fans ? "fans" : "follows");
        toTop();
        // The label is looked up on each call, as the header cell may be built again between
        // gestures.
        const auto count = [&]() -> QWidget * {
            return fans ? static_cast<QWidget *>(page->headerCell()->fansLabel())
                        : static_cast<QWidget *>(page->headerCell()->focusLabel());
        };
        FingerDrag::dragBy(count(), QPoint(10, 5), QPoint(0, 60));
        EXPECT_TRUE(TestEnvironment::waitUntil([table] { return !table->isDragging() && !table->isDecelerating(); }));
        FingerDrag::dragAndReturn(count(), QPoint(10, 5), QPoint(0, 60));
        TestEnvironment::waitUntil([table] { return !table->isDragging() && !table->isDecelerating(); });
        EXPECT_EQ(top(), page);
    }
    toTop();
    // After the drags, a plain tap on the follows count still opens its list.
    FingerDrag::tap(page->headerCell()->focusLabel(), QPoint(10, 5));
    EXPECT_NE(qobject_cast<FocusListController *>(top()), nullptr) << "a tap still opens the list";
}

// The page's data may land while a finger drags from a count: the rows are
// built again, and the drag still ends where the finger lifts.
TEST_F(UserHomePage, ADragThatOutlivesAReloadEndsWithTheFingersLift)
{
    // The callback given to dragBy posts ChangeMyInfo while the finger is down, so the rows are
    // built again under it; afterwards the table is not dragging, comes to rest and has pushed
    // nothing.
    MyHomePageController *page = open(ownId);
    TableView *table = page->tableView();
    FingerDrag::dragBy(page->headerCell()->fansLabel(), QPoint(10, 5), QPoint(0, 60), 4, [] {
        NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
        TestEnvironment::processEvents();
    });
    TestEnvironment::processEvents();
    EXPECT_FALSE(table->isDragging());
    EXPECT_TRUE(TestEnvironment::waitUntil([table] { return !table->isDecelerating(); }));
    EXPECT_EQ(top(), page);
}

// Six album photos are wider than the strip: a 500 drag to the left shows the sixth whole, stops
// at the strip's end, leaves the page's offset unchanged and opens no browser; twenty wheel turns
// each way bring first the first photo and then the sixth back into full view.
TEST_F(UserHomePage, ASixPhotoAlbumScrollsSidewaysByDragAndWheelAndStopsAtItsEnds)
{
    // Photos 2 to 6, with ids 72 to 76, join the one from SetUp.
    for (int i = 2; i <= 6; ++i)
        host.state().accounts.addAlbumPhoto(ownId, 70 + i, QStringLiteral("http://pictures/%1.jpg").arg(i));
    MyHomePageController *page = open(ownId);
    WBStatusPhotosView *strip = page->headerCell()->wbStatusPhotoView();
    ASSERT_EQ(strip->picUrls().size(), 6);
    // True when the view is visible and its rectangle, mapped into the viewport, lies fully inside
    // the viewport.
    const auto shownWhole = [strip](QWidget *view) {
        const QRect in(view->mapTo(strip->viewport(), QPoint(0, 0)), view->size());
        return view->isVisible() && strip->viewport()->rect().contains(in);
    };
    QWidget *first = strip->photoViews().first();
    QWidget *sixth = strip->photoViews().last();
    ASSERT_FALSE(shownWhole(sixth));
    const qreal pageOffset = page->tableView()->contentOffset().y();

    FingerDrag::dragBy(first, QPoint(40, 40), QPoint(-500, 0), 8);
    TestEnvironment::processEvents();
    EXPECT_TRUE(shownWhole(sixth));
    // The content's right edge mapped into the viewport equals the viewport's width only when the
    // strip has scrolled exactly to its end.
    EXPECT_EQ(strip->widget()->mapTo(strip->viewport(), QPoint(strip->widget()->width(), 0)).x(),
              strip->viewport()->width())
        << "the strip stops at its end";
    EXPECT_EQ(page->tableView()->contentOffset().y(), pageOffset) << "a sideways drag leaves the page where it is";
    for (PhotoBrowser *browser : window->findChildren<PhotoBrowser *>())
        EXPECT_FALSE(browser->isVisible()) << "a drag opens no picture";

    // Positive wheel steps move the strip back toward its first photo.
    for (int turn = 0; turn < 20; ++turn)
        FingerDrag::wheel(strip, QPoint(strip->width() / 2, 40), 120);
    EXPECT_TRUE(shownWhole(first));
    EXPECT_EQ(first->mapTo(strip->viewport(), QPoint(0, 0)).x(), 0) << "the strip stops at its start";
    for (int turn = 0; turn < 20; ++turn)
        FingerDrag::wheel(strip, QPoint(strip->width() / 2, 40), -120);
    EXPECT_TRUE(shownWhole(sixth));
}

} // namespace

// One moment of the own user fills the latest rows before ListEnds checks that the last row ends
// at the bottom of what is shown, under both wheel and drag.
TEST_F(UserHomePage, TheOwnPageEndsAtTheWindowsFootForWheelAndDrag)
{
    SimMoments::Moment moment;
    moment.userId = ownId;
    moment.createTime = 1000;
    moment.text = "今天跑了五公里";
    host.state().moments.add(moment);
    MyHomePageController *page = open(ownId);
    ListEnds::expectRowsEndAtTheShownBottom(page->tableView());
}
