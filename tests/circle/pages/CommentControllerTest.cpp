/*
 * Drives CommentController in a shown window against the simulated host. It covers loading a
 * moment's comments, choosing by taps and drags between a comment on the moment and a reply to one
 * comment, and how each send ends. The fixture seeds a moment by another user with one comment and
 * the own user's reply to it, records home-page opens through a replaced route, and spies on the
 * count and send signals. The send tests separate refused, timed-out and unknown results, and
 * check that a comment whose result is unknown is looked up instead of sent twice, across pages
 * and restarts.
 */
#include "app/PageRouteNames.h"
#include "circle/pages/AttributedLabel.h"
#include "circle/pages/CommentCell.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/DSStatusPhotoView.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/SocialCircleCell.h"
#include "circle/pages/WFTextView.h"
#include "circle/pages/YMReplyInputView.h"
#include "platform/ui/URLImageView.h"
#include "platform/core/Clock.h"
#include "platform/core/ManualTime.h"
#include "tests/circle/pages/CirclePagesFixture.h"
#include "tests/circle/pages/CircleSeed.h"
#include "tests/support/FingerDrag.h"
#include "ui/OMGToast.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include <algorithm>

namespace {

// The moment's author, a different user from kUserId, so a plain comment is addressed to this id.
constexpr qint64 kPoster = 20001;

class CommentControllerTest : public CirclePagesFixture
{
protected:
    void SetUp() override
    {
        CirclePagesFixture::SetUp();
        // The times lie 15, 10 and 5 minutes back on the app's clock, so the seeded order is also
        // time order: moment, comment, reply.
        const qint64 now = Clock::nowMs();
        momentId = CircleSeed::moment(host, kPoster, QStringLiteral("小鹿"), QStringLiteral("晨跑"), now - 900000).id;
        SimMoments::Moment &moment = *host.state().moments.find(momentId);
        // The first comment, from 20002 to the poster; its id is the target that every reply-mode
        // send must carry.
        firstCommentId = CircleSeed::comment(host, moment, 20002, QStringLiteral("江边"), kPoster,
                                             QStringLiteral("小鹿"), QStringLiteral("早"), now - 600000)
                             .id;
        // The own user's reply to that comment, so the table starts with one comment and one
        // reply.
        CircleSeed::comment(host, moment, kUserId, QStringLiteral("我"), 20002, QStringLiteral("江边"),
                            QStringLiteral("一起"), now - 300000, firstCommentId);
        // Replaces the home-page route with one that records the userId argument and returns an
        // empty page, so tests can see which avatar opened what.
        PageRoutes::shared().add(PageRouteNames::UserHomePage, [this](const PageRoutes::Arguments &arguments) {
            homePages << arguments.value(QStringLiteral("userId")).toString();
            return new ViewController;
        });
    }

    // Builds the moment data as a list page would hand it over, with the text height set to 25 by
    // hand, and pushes the page. The spies are made before the push so the first count signal is
    // caught. It returns once the page lists as many replies as the host holds.
    CommentController *open(const QStringList &pictures = {})
    {
        YMTextData data;
        WFMessageBody body;
        body.posterPostImage = pictures;
        body.posterMomentId = momentId;
        body.posterQzUserId = kPoster;
        body.posterName = QStringLiteral("小鹿");
        body.posterContent = QStringLiteral("晨跑");
        body.commentCount = 2;
        data.setMessageBody(body);
        data.shuoshuoHeight = 25;
        data.calculateShowImageHeight();
        auto *page = new CommentController;
        page->setTextData(data);
        page->setFlag(1);
        counts = std::make_unique<QSignalSpy>(page, &CommentController::commentCountChanged);
        sends = std::make_unique<QSignalSpy>(page, &CommentController::commentSent);
        push(page);
        // Read after the push, so the count matches what the host held when the page loaded.
        const qsizetype stored = host.state().moments.find(momentId)->comments.size();
        EXPECT_TRUE(TestEnvironment::waitUntil([page, stored] { return page->replies().size() == stored; }));
        return page;
    }

    CommentCell *row(CommentController *page, int index)
    {
        // Section 1 holds the comments and section 0 the moment itself.
        return qobject_cast<CommentCell *>(page->myTableView()->cellForRow({1, index}));
    }

    // Types into the bar and sends; waits for the send to end.
    bool send(CommentController *page, const QString &text)
    {
        // Waits on commentSent emissions, not on requests, so sends that end in an error also end
        // the wait. A send the page never starts emits nothing, so the wait can only run out.
        const qsizetype before = sends->size();
        page->replyView()->setText(text);
        QTest::mouseClick(page->replyView()->sendButton(), Qt::LeftButton);
        return TestEnvironment::waitUntil([&] { return sends->size() > before; });
    }

    // Every addcomment request the host has received, in order. Tests compare its size before and
    // after a send to tell a lookup from a second send.
    QList<SimRequest> addComments() const { return host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("addcomment")); }

    // The signal's arguments are (momentId, count); -1 means no count has been emitted yet.
    qint64 lastCount() const { return counts->isEmpty() ? -1 : counts->last().at(1).toLongLong(); }

    qint64 momentId = 0;
    qint64 firstCommentId = 0;
    QStringList homePages;
    std::unique_ptr<QSignalSpy> counts;
    std::unique_ptr<QSignalSpy> sends;
};

TEST_F(CommentControllerTest, LoadsTheCommentsAndWritesTheirCountBack)
{
    CommentController *page = open();
    const QList<SimRequest> loads = host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getcomment"));
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().queryValue(QStringLiteral("qzUserId")), QStringLiteral("10001"));
    EXPECT_EQ(loads.first().queryValue(QStringLiteral("momentid")), QString::number(momentId));
    EXPECT_EQ(page->myTableView()->numberOfRows(1), 2);
    EXPECT_EQ(lastCount(), 2);
    EXPECT_EQ(counts->last().at(0).toLongLong(), momentId);
    EXPECT_EQ(page->myTableView()->rectForRow({1, 0}).height(), CommentCell::kRowHeight);
    // The moment row is its text height, the 25 set in open(), plus a fixed 140 when there are no
    // pictures.
    EXPECT_EQ(page->myTableView()->rectForRow({0, 0}).height(), 25 + 140);

    // A reply shows its addressee in blue, a comment its text alone.
    EXPECT_EQ(row(page, 0)->textLabel()->text(), QStringLiteral("早"));
    EXPECT_TRUE(row(page, 0)->textLabel()->formats().isEmpty());
    AttributedLabel *reply = row(page, 1)->textLabel();
    // The prefix is two characters, so the highlighted addressee, with its @ sign, starts at 2 and
    // is three characters long.
    EXPECT_EQ(reply->text(), QStringLiteral("回复@江边: 一起"));
    ASSERT_EQ(reply->formats().size(), 1);
    EXPECT_EQ(reply->formats()[0].start, 2);
    EXPECT_EQ(reply->formats()[0].length, 3);
    EXPECT_EQ(reply->formats()[0].format.foreground().color(), CommentCell::kSystemBlue);
    EXPECT_EQ(row(page, 1)->nameLabel()->text(), QStringLiteral("我"));
}

TEST_F(CommentControllerTest, CommentsGoToThePosterAndRepliesStayWithTheirCommentUntilTheTableIsTapped)
{
    CommentController *page = open();
    // A plain comment goes out as a POST with replycommentid 0, addressed to the poster and from
    // the own user, with the text as its body. The bar is then cleared and the listing grows to
    // three.
    ASSERT_TRUE(send(page, QStringLiteral("加油")));
    ASSERT_EQ(addComments().size(), 1);
    const SimRequest first = addComments().last();
    EXPECT_EQ(first.verb, "POST");
    EXPECT_EQ(first.queryValue(QStringLiteral("replycommentid")), QStringLiteral("0"));
    EXPECT_EQ(first.queryValue(QStringLiteral("touserid")), QString::number(kPoster));
    EXPECT_EQ(first.queryValue(QStringLiteral("fromuserid")), QStringLiteral("10001"));
    EXPECT_EQ(QString::fromUtf8(first.body), QStringLiteral("加油"));
    EXPECT_TRUE(page->replyView()->text().isEmpty());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->replies().size() == 3; }));
    EXPECT_EQ(lastCount(), 3);

    // Reply mode on the first comment. Both following sends carry its id and its author as
    // addressee, so the target outlasts a send.
    QTest::mouseClick(row(page, 0)->replyButton(), Qt::LeftButton);
    EXPECT_EQ(page->replyView()->lblPlaceholder()->text(), QStringLiteral("回复江边:"));
    for (const QString &text : {QStringLiteral("好"), QStringLiteral("再来")}) {
        ASSERT_TRUE(send(page, text));
        EXPECT_EQ(addComments().last().queryValue(QStringLiteral("replycommentid")), QString::number(firstCommentId));
        EXPECT_EQ(addComments().last().queryValue(QStringLiteral("touserid")), QStringLiteral("20002"));
    }

    // A tap on the table itself, low in its area, drops the reply target and returns the
    // placeholder to a plain comment.
    QTest::mouseClick(page->myTableView(), Qt::LeftButton, {}, QPoint(5, page->myTableView()->height() - 60));
    EXPECT_EQ(page->replyView()->lblPlaceholder()->text(), QStringLiteral("评论..."));
    ASSERT_TRUE(send(page, QStringLiteral("收到")));
    EXPECT_EQ(addComments().last().queryValue(QStringLiteral("replycommentid")), QStringLiteral("0"));
    // Two seeded comments plus four sent make 6.
    EXPECT_EQ(host.state().moments.find(momentId)->comments.size(), 6);

    // A new page starts with a comment on the moment.
    QTest::mouseClick(row(page, 0)->replyButton(), Qt::LeftButton);
    CommentController *second = open();
    ASSERT_TRUE(send(second, QStringLiteral("新的")));
    EXPECT_EQ(addComments().last().queryValue(QStringLiteral("replycommentid")), QStringLiteral("0"));
}

TEST_F(CommentControllerTest, ADragFromAReplyButtonScrollsTheCommentsAndChoosesNoTarget)
{
    CommentController *page = open();
    // The clock moves 3 s on after each drag, and reply mode still stays off, so the drag is not
    // taken as a tap later either.
    ManualTime time;
    for (const QPoint delta : {QPoint(0, -80), QPoint(0, 60)}) {
        QPushButton *button = row(page, 0)->replyButton();
        FingerDrag::dragBy(button, button->rect().center(), delta);
        time.advance(3000);
        TestEnvironment::processEvents();
        EXPECT_FALSE(page->isReplyMode());
        EXPECT_EQ(page->replyView()->lblPlaceholder()->text(), QStringLiteral("评论..."));
    }
    QPushButton *button = row(page, 0)->replyButton();
    FingerDrag::tap(button, button->rect().center());
    EXPECT_TRUE(page->isReplyMode()) << "a tap still chooses the comment";
    EXPECT_EQ(page->replyView()->lblPlaceholder()->text(), QStringLiteral("回复江边:"));
}

TEST_F(CommentControllerTest, ScrollingTheCommentsOrTappingAnAvatarKeepsTheReplyTarget)
{
    CommentController *page = open();
    QTest::mouseClick(row(page, 0)->replyButton(), Qt::LeftButton);
    ASSERT_TRUE(page->isReplyMode());

    // A drag over a comment's name, as the window delivers it.
    FingerDrag::dragBy(row(page, 1)->nameLabel(), QPoint(5, 5), QPoint(0, -80));
    EXPECT_TRUE(page->isReplyMode());
    // Waits for the scroll to stop so the tap lands on a row that is no longer moving.
    TestEnvironment::waitUntil([page] { return !page->myTableView()->isDecelerating(); });
    FingerDrag::tap(row(page, 1)->avatarView(), QPoint(20, 20));
    // Row 1 is the own user's reply, so its avatar opens 10001 and leaves the target alone.
    EXPECT_EQ(homePages, QStringList({QStringLiteral("10001")}));
    EXPECT_TRUE(page->isReplyMode());
    EXPECT_EQ(page->replyView()->lblPlaceholder()->text(), QStringLiteral("回复江边:"));

    ASSERT_TRUE(send(page, QStringLiteral("好")));
    EXPECT_EQ(addComments().last().queryValue(QStringLiteral("replycommentid")), QString::number(firstCommentId));
}

TEST_F(CommentControllerTest, ATapOnTheMomentsTextOrPictureEndsTheReply)
{
    // One picture on the local machine gives the moment a picture view to tap.
    CommentController *page = open({QStringLiteral("http://127.0.0.1:9/a.jpg")});
    auto *moment = qobject_cast<SocialCircleCell *>(page->myTableView()->cellForRow({0, 0}));
    ASSERT_NE(moment, nullptr);
    QWidget *text = moment->ymShuoshuoArray().value(0);
    QWidget *picture = moment->photosView()->photoViews().value(0);
    ASSERT_TRUE(text && picture && picture->isVisible());
    for (QWidget *view : {text, picture}) {
        SCOPED_TRACE(view == text ? "text" : "picture");
        QTest::mouseClick(row(page, 0)->replyButton(), Qt::LeftButton);
        ASSERT_TRUE(page->isReplyMode());
        // For each view, reply mode is entered, and a tap on the moment's text or picture must
        // bring the bar back to a plain comment.
        FingerDrag::tap(view, QPoint(5, 5));
        EXPECT_FALSE(page->isReplyMode());
        EXPECT_EQ(page->replyView()->lblPlaceholder()->text(), QStringLiteral("评论..."));
    }
}

TEST_F(CommentControllerTest, ADragFromAnAvatarOpensNoHomePage)
{
    CommentController *page = open();
    // The first drag scrolls the table. The second goes out and back to where it started, so it
    // ends on the avatar, yet it still opens no page.
    FingerDrag::dragBy(row(page, 0)->avatarView(), QPoint(20, 20), QPoint(0, -60));
    TestEnvironment::waitUntil([page] { return !page->myTableView()->isDecelerating(); });
    FingerDrag::dragAndReturn(row(page, 1)->avatarView(), QPoint(20, 20), QPoint(0, -60));
    TestEnvironment::processEvents();
    EXPECT_TRUE(homePages.isEmpty());
}

// A send that was not taken keeps its text and the count, and says what
// became of it: a refusal (a RetCode other than 0, a 307 to another
// origin) is a known failure, never worded as unknown; a silent host as a
// time-out; a server error or a 302 only as a result that is not known.
TEST_F(CommentControllerTest, AnEmptyOrRefusedSendKeepsTheTextAndSaysWhatBecameOfIt)
{
    CommentController *page = open();
    // With empty text the send button starts nothing, so no commentSent is emitted.
    page->replyView()->setText(QString());
    QTest::mouseClick(page->replyView()->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(sends->isEmpty());

    // Request time-outs become 300 ms, so the hanging case ends quickly.
    shortenTimeouts(300);
    const struct
    {
        const char *name;
        SimReply reply;
        QString said;
    } cases[] = {
        {"no reply", SimReply::hanging(), QStringLiteral("网络超时，未能确认是否发送成功")},
        {"RetCode 1", SimReply::json({{QStringLiteral("RetCode"), 1}}), QStringLiteral("发送失败")},
        {"no RetCode", SimReply::json({{QStringLiteral("Result"), 0}}), QStringLiteral("发送失败")},
        {"a 307 to another origin: not carried out", SimReply::redirect("http://127.0.0.1:1/moments.do", 307),
         QStringLiteral("发送失败")},
        {"a 302: carried out or passed on", SimReply::redirect("http://127.0.0.1:1/moments.do", 302),
         QStringLiteral("未能确认是否发送成功")},
        {"a server error", SimReply::json({{QStringLiteral("RetCode"), 0}}, 502), QStringLiteral("未能确认是否发送成功")},
    };
    // Each case preloads one reply for the next addcomment and sends a new text. It expects a
    // failed commentSent, an error HUD with the case's wording, the text still in the bar and the
    // count still 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a text of its own: none is an earlier unknown one.
        const QString text = QStringLiteral("留着") + QString::fromUtf8(c.name);
        host.preload(QStringLiteral("moments.do"), QStringLiteral("addcomment"), c.reply);
        ASSERT_TRUE(send(page, text));
        EXPECT_FALSE(sends->last().at(0).toBool());
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_TRUE(hud && hud->isVisible());
        EXPECT_EQ(hud->mode(), ProgressHUD::Error);
        EXPECT_EQ(hud->status(), c.said);
        EXPECT_EQ(page->replyView()->text(), text);
        EXPECT_EQ(lastCount(), 2);
    }
}

// What became of a send that was not taken stays on screen as long as the
// app's toast, long enough to read, then goes by itself.
TEST_F(CommentControllerTest, TheWordsOfASendThatWasNotTakenStayAsLongAsAToast)
{
    CommentController *page = open();
    ManualTime time;
    const struct
    {
        const char *name;
        SimReply reply;
        QString said;
    } cases[] = {
        {"refused", SimReply::json({{QStringLiteral("RetCode"), 1}}), QStringLiteral("发送失败")},
        {"a server error", SimReply::json({{QStringLiteral("RetCode"), 0}}, 502), QStringLiteral("未能确认是否发送成功")},
    };
    // The toast's duration is in seconds; this is the same length in milliseconds.
    const int toastMs = int(OMGToast::kDefaultDuration * 1000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.preload(QStringLiteral("moments.do"), QStringLiteral("addcomment"), c.reply);
        ASSERT_TRUE(send(page, QStringLiteral("字留着") + QString::fromUtf8(c.name)));
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_TRUE(hud && hud->isVisible());
        EXPECT_EQ(hud->status(), c.said);
        // One millisecond before the toast's time the HUD is still shown and not fading; one more
        // millisecond plus the fade takes it away.
        time.advance(toastMs - 1);
        EXPECT_TRUE(hud->isVisible() && !hud->isDismissing()) << "still there just before the toast's time";
        EXPECT_EQ(hud->status(), c.said);
        time.advance(1 + ProgressHUD::kFadeMs);
        EXPECT_FALSE(hud->isVisible()) << "then gone by itself";
    }
}

TEST_F(CommentControllerTest, ASendToASlowHostHoldsThePageUntilTheReplyOrItsTimeOut)
{
    CommentController *page = open();
    SimReply::Responder answer;
    // later() hands the test a responder instead of answering, so the page stays in its sending
    // state until answer() is called.
    host.preload("moments.do", "addcomment", SimReply::later([&answer](SimReply::Responder r) { answer = r; }));
    page->replyView()->setText(QStringLiteral("慢"));
    QTest::mouseClick(page->replyView()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    expectHeldByHud(page, CommentController::kSendingText);

    // A successful send makes the page read the comments again, and this counts those reads.
    const auto loads = [this] { return host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getcomment")).size(); };
    const qsizetype loadsBefore = loads();
    ASSERT_TRUE(answer(SimReply::json({{QStringLiteral("RetCode"), 0}})));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !sends->isEmpty(); }));
    EXPECT_TRUE(hudGone()) << "the HUD goes with the reply";
    EXPECT_TRUE(page->replyView()->text().isEmpty());

    // No reply within the request's time: the HUD says the result is not
    // known, the text stays. Only the comment's own time is short: the
    // comments the send reads first are held until their time-out has been
    // set, and then answered, however loaded the machine.
    // The comments read again after it have been answered.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loads() > loadsBefore; }));
    SimReply::Responder listing;
    // The next comment read is held and the next addcomment never answers, so this send ends by
    // time-out.
    host.preload("moments.do", "getcomment", SimReply::later([&listing](SimReply::Responder r) { listing = r; }));
    host.preload("moments.do", "addcomment", SimReply::hanging());
    const qsizetype before = sends->size();
    page->replyView()->setText(QStringLiteral("留着"));
    QTest::mouseClick(page->replyView()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(listing); }));
    shortenTimeouts(300);
    const SimRequest listed = host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getcomment")).last();
    // The held read is answered by running the host's own getcomment handler on the recorded
    // request, so the page gets the real listing and goes on to the hanging addcomment.
    ASSERT_TRUE(listing(host.handler(QStringLiteral("moments.do"), QStringLiteral("getcomment"))(listed)));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sends->size() > before; }));
    EXPECT_FALSE(sends->last().at(0).toBool());
    // Two addcomment requests in all: the first one answered, and this one left hanging.
    EXPECT_EQ(addComments().size(), 2) << "the comment went out and was not answered";
    // The unknown end's mark, whenever the window's messages let it show.
    ProgressHUD *hud = nullptr;
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        hud = ProgressHUD::forWindow(window);
        return hud && hud->isVisible() && hud->mode() == ProgressHUD::Error;
    }));
    EXPECT_EQ(hud->status(), "网络超时，未能确认是否发送成功");
    // Unlike the HUD shown while sending, the error HUD lets touches through.
    EXPECT_FALSE(hud->isBlockingTouches());
    EXPECT_EQ(page->replyView()->text(), QStringLiteral("留着"));
    EXPECT_EQ(nav->topViewController(), page);
}

// The comments of the own user with `text` the host holds.
qsizetype storedComments(ServiceHostSim &host, qint64 momentId, const QString &text)
{
    qsizetype count = 0;
    // Matches on the text alone, so each case sends a text that no other comment has.
    for (const SimMoments::Comment &comment : host.state().moments.find(momentId)->comments)
        count += comment.text == text ? 1 : 0;
    return count;
}

// The host takes a comment or a reply and the kept-alive connection then
// closes with no answer: it goes out once, the page says its result is not
// known, and the next send of the same text finds it, whatever the host's
// clock says (five minutes ahead or behind the phone's).
TEST_F(CommentControllerTest, ACommentTheHostTookBeforeItsConnectionClosedIsStoredOnce)
{
    // Connections are kept alive, so the request count below also checks that a request closed
    // unanswered is not sent a second time.
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    const struct
    {
        const char *name;
        bool reply;
        qint64 clockOffsetMs;
    } cases[] = {
        {"comment", false, 0},
        {"reply", true, 0},
        {"comment, host ahead", false, 5 * 60000},
        {"reply, host behind", true, -5 * 60000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Shifts the host's clock, so the lookup has to find the comment whatever time the host
        // stamps on it.
        host.state().setClockOffset(c.clockOffsetMs);
        const QString text = QString::fromUtf8(c.name);
        CommentController *page = open();
        if (c.reply)
            QTest::mouseClick(row(page, 0)->replyButton(), Qt::LeftButton);
        const qsizetype sentBefore = addComments().size();
        // The host stores the comment, then closes the connection without answering.
        host.setAfterHandling(QStringLiteral("addcomment"), ServiceHostSim::AfterHandling::CloseUnanswered);
        ASSERT_TRUE(send(page, text));
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_TRUE(hud && hud->isVisible());
        EXPECT_EQ(hud->status(), QStringLiteral("未能确认是否发送成功"));
        EXPECT_EQ(addComments().size(), sentBefore + 1) << "the network layer sent it no second time";
        EXPECT_EQ(storedComments(host, momentId, text), 1);

        // With normal answers back, the same text must be found among the host's comments and
        // reported sent, without a new addcomment request.
        host.setAfterHandling(QStringLiteral("addcomment"), ServiceHostSim::AfterHandling::Answer);
        ASSERT_TRUE(send(page, text));
        EXPECT_TRUE(sends->last().at(0).toBool()) << "the comment the host holds counts as sent";
        EXPECT_EQ(storedComments(host, momentId, text), 1);
        EXPECT_EQ(addComments().size(), sentBefore + 1);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] {
            return std::count_if(page->replies().cbegin(), page->replies().cend(),
                                 [&](const ReplyInfoData &shown) { return shown.textContent == text; })
                == 1;
        })) << "the page lists it once";
        // Each case opens its own page, and popping back to the root keeps only one comment page
        // on the stack.
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(backAtRoot());
    }
}

// The host takes a comment and answers with a redirect: a 303 to a page
// that then answers 408, or a 302 or 301 to a page that answers
// {"RetCode":0}. The comment is not sent again and not cleared as sent: the
// page says its result is not known and keeps the text, and the next send of
// it finds it on the host.
TEST_F(CommentControllerTest, ACommentAnsweredWithARedirectIsStoredOnceAndFoundByTheNextSend)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    const struct
    {
        int status;
        SimReply page;
        QString text;
    } cases[] = {
        {303, SimReply::text("request not complete in time", 408), QStringLiteral("三零三")},
        {302, SimReply::json({{QStringLiteral("RetCode"), 0}}), QStringLiteral("三零二")},
        {301, SimReply::json({{QStringLiteral("RetCode"), 0}}), QStringLiteral("三零一")},
    };
    CommentController *page = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // The first addcomment is answered with the case's redirect status, and the page behind
        // the redirect answers as the case says.
        host.setRedirectFirst(QStringLiteral("addcomment"), c.status);
        host.setRedirectPage(c.page);
        const qsizetype sentBefore = addComments().size();
        ASSERT_TRUE(send(page, c.text));
        EXPECT_FALSE(sends->last().at(0).toBool());
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_TRUE(hud && hud->isVisible());
        EXPECT_EQ(hud->status(), QStringLiteral("未能确认是否发送成功"));
        EXPECT_EQ(page->replyView()->text(), c.text);
        EXPECT_EQ(addComments().size(), sentBefore + 1);
        EXPECT_EQ(storedComments(host, momentId, c.text), 1);

        ASSERT_TRUE(send(page, c.text));
        EXPECT_TRUE(sends->last().at(0).toBool()) << "the comment the host holds counts as sent";
        EXPECT_EQ(addComments().size(), sentBefore + 1) << "looked up, not sent again";
        EXPECT_EQ(storedComments(host, momentId, c.text), 1);
    }
}

// An unknown comment stays marked until it is settled, not until any other
// send goes through; and it is the user's: the comment page opened again
// finds it before it sends the same text.
TEST_F(CommentControllerTest, AnUnknownCommentStaysMarkedPastOtherSendsAndThePage)
{
    CommentController *page = open();
    // The first text ends unknown. A different text sent successfully afterwards must not clear
    // the first one's mark.
    host.setAfterHandling(QStringLiteral("addcomment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    ASSERT_TRUE(send(page, QStringLiteral("第一条")));
    EXPECT_FALSE(sends->last().at(0).toBool());
    host.setAfterHandling(QStringLiteral("addcomment"), ServiceHostSim::AfterHandling::Answer);
    ASSERT_TRUE(send(page, QStringLiteral("第二条")));
    EXPECT_TRUE(sends->last().at(0).toBool());

    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(backAtRoot());
    // A new page on the same moment must still know the first text is unknown and look it up
    // before sending it.
    page = open();
    ASSERT_TRUE(send(page, QStringLiteral("第一条")));
    EXPECT_TRUE(sends->last().at(0).toBool());
    EXPECT_EQ(storedComments(host, momentId, QStringLiteral("第一条")), 1);
    EXPECT_EQ(storedComments(host, momentId, QStringLiteral("第二条")), 1);
}

// An unknown comment is kept in the user's store: after the app quits and
// starts again, the same comment finds the one the host holds and counts
// as sent; nothing goes twice.
TEST_F(CommentControllerTest, AnUnknownCommentOutlivesARestartAndIsNotSentAgain)
{
    CommentController *page = open();
    host.setAfterHandling(QStringLiteral("addcomment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    ASSERT_TRUE(send(page, QStringLiteral("重启前")));
    EXPECT_FALSE(sends->last().at(0).toBool());
    host.setAfterHandling(QStringLiteral("addcomment"), ServiceHostSim::AfterHandling::Answer);

    // restartApp rebuilds services, preferences and the store from disk, so only a mark kept in
    // the user's store can outlast it.
    restartApp();
    page = open();
    ASSERT_TRUE(send(page, QStringLiteral("重启前")));
    EXPECT_TRUE(sends->last().at(0).toBool()) << "the comment the host holds counts as sent";
    // Only the one request from before the restart was ever sent.
    EXPECT_EQ(addComments().size(), 1);
    EXPECT_EQ(storedComments(host, momentId, QStringLiteral("重启前")), 1);
}

// A host that refused the connection got nothing: its own text, not the
// time-out's.
TEST_F(CommentControllerTest, ARefusedConnectionIsToldApartFromASilentHost)
{
    CommentController *page = open();
    QUrl refusing;
    {
        // A host that listens and then goes out of scope leaves behind a URL whose port takes no
        // connection.
        ServiceHostSim closed;
        ASSERT_TRUE(closed.listen());
        refusing = closed.baseUrl();
    }
    // Points the app at that URL for this one send, then back at the live host.
    qputenv("PACELET_SERVICE_HOST", refusing.toEncoded());
    ASSERT_TRUE(send(page, QStringLiteral("连不上")));
    qputenv("PACELET_SERVICE_HOST", host.baseUrl().toEncoded());
    ProgressHUD *hud = ProgressHUD::forWindow(window);
    ASSERT_TRUE(hud && hud->isVisible());
    EXPECT_EQ(hud->status(), QStringLiteral("无法连接服务器，请检查网络后重试"));
    EXPECT_FALSE(sends->last().at(0).toBool());
    EXPECT_EQ(page->replyView()->text(), QStringLiteral("连不上"));
}

TEST_F(CommentControllerTest, AvatarsOpenTheAuthorsHomePage)
{
    CommentController *page = open();
    // Row 0's author is 20002 and row 1's is the own user.
    QTest::mouseClick(row(page, 0)->avatarView(), Qt::LeftButton);
    QTest::mouseClick(row(page, 1)->avatarView(), Qt::LeftButton);
    EXPECT_EQ(homePages, QStringList({QStringLiteral("20002"), QStringLiteral("10001")}));
}

} // namespace
