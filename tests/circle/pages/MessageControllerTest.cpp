/*
 * Tests the page of message notices: the request the received and sent reply lists each send, the
 * text of the grey quote box in each row, taps and drags on that box, how long quotes and emotion
 * codes are drawn, and how MyMessageData reads records with missing keys. The fixture seeds the
 * simulated host with three moments and four comments at fixed offsets before the current time,
 * which fixes the newest-first order and the relative times. open() pushes a MessageController and
 * waits for its data; boxes() collects the quote text of each row.
 */
#include "circle/MyMessageData.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/MessageCell.h"
#include "circle/pages/WFTextView.h"
#include "circle/pages/MessageController.h"
#include "platform/ui/URLImageView.h"
#include "platform/core/Clock.h"
#include "tests/circle/pages/CirclePagesFixture.h"
#include "tests/circle/pages/CircleSeed.h"
#include "tests/support/FingerDrag.h"

#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

namespace {

class MessageControllerTest : public CirclePagesFixture
{
protected:
    void SetUp() override
    {
        CirclePagesFixture::SetUp();
        // All seed times are offsets in ms before now; the newest comment, at now - 300000, shows
        // as five minutes ago.
        const qint64 now = Clock::nowMs();
        // The own moment with text, the own moment of photos only, and a
        // moment of another user where the own user commented.
        topicId = CircleSeed::moment(host, kUserId, QStringLiteral("我"), QStringLiteral("我的话题"), now - 900000).id;
        photosId = CircleSeed::moment(host, kUserId, QStringLiteral("我"), QString(), now - 800000).id;
        otherId = CircleSeed::moment(host, 20002, QStringLiteral("江边"), QStringLiteral("江边的灯"), now - 700000).id;
        CircleSeed::comment(host, *host.state().moments.find(topicId), 20001, QStringLiteral("小鹿"), kUserId,
                            QStringLiteral("我"), QStringLiteral("赞"), now - 600000);
        CircleSeed::comment(host, *host.state().moments.find(photosId), 20001, QStringLiteral("小鹿"), kUserId,
                            QStringLiteral("我"), QStringLiteral("好图"), now - 500000);
        // The own comment's id is kept so that the next comment can be a reply to it.
        const qint64 mine = CircleSeed::comment(host, *host.state().moments.find(otherId), kUserId, QStringLiteral("我"),
                                                20002, QStringLiteral("江边"), QStringLiteral("真美"), now - 400000)
                                .id;
        // The final argument makes this a reply to the own comment, so its notice quotes that
        // comment rather than the moment.
        CircleSeed::comment(host, *host.state().moments.find(otherId), 20002, QStringLiteral("江边"), kUserId,
                            QStringLiteral("我"), QStringLiteral("谢谢"), now - 300000, mine);
    }

    MessageController *open(int kind, const QString &userId = QString())
    {
        auto *page = new MessageController;
        page->setComeInFlag(kind);
        if (!userId.isEmpty())
            page->setUserID(userId);
        push(page);
        // The result of the wait is not checked here; each test's own assertions fail if no data
        // arrives.
        TestEnvironment::waitUntil([page] { return !page->messageDataArr().isEmpty(); });
        return page;
    }

    static QStringList boxes(MessageController *page)
    {
        QStringList texts;
        for (int row = 0; row < page->messageDataArr().size(); ++row) {
            auto *cell = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, row}));
            // A row with no cell is shown as a marker string, so the list still has one entry per
            // notice.
            texts << (cell ? cell->replyLabel()->text() : QStringLiteral("(off screen)"));
        }
        return texts;
    }

    qint64 topicId = 0;
    qint64 photosId = 0;
    qint64 otherId = 0;
};

TEST_F(MessageControllerTest, ReceivedNoticesQuoteWhatWasAnswered)
{
    // Newest first: the reply to the own comment, then the photos-only moment with its picture
    // marker, then the text moment.
    MessageController *page = open(MessageController::ReplyListReceived);
    EXPECT_EQ(page->title(), QStringLiteral("我的消息"));
    const QList<SimRequest> sent = host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getownreplycontent"));
    ASSERT_EQ(sent.size(), 1);
    // With no user id set, the request is sent for the own user.
    EXPECT_EQ(sent.first().queryValue(QStringLiteral("qzUserId")), QStringLiteral("10001"));
    EXPECT_EQ(sent.first().queryValue(QStringLiteral("direction")), QStringLiteral("1"));
    EXPECT_EQ(sent.first().queryValue(QStringLiteral("downloadlimit")), QStringLiteral("100"));
    EXPECT_EQ(boxes(page), QStringList({QStringLiteral("回复我的: 真美"), QStringLiteral("回复话题: 【图片】"),
                                        QStringLiteral("回复话题: 我的话题")}));
    auto *first = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, 0}));
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("江边"));
    EXPECT_EQ(first->contentLabel()->text(), QStringLiteral("谢谢"));
    EXPECT_EQ(first->timeLabel()->text(), QStringLiteral("5分钟前"));
    // Plain text keeps a user's words from being read as rich text.
    EXPECT_EQ(first->replyLabel()->textFormat(), Qt::PlainText);
}

TEST_F(MessageControllerTest, SentNoticesOfAnotherUserSayMineOnlyWhereTheOwnUserWasAnswered)
{
    // The sent list of user 20002 holds only that user's reply to the own comment; its quote says
    // "mine" because it answered the own user.
    MessageController *page = open(MessageController::ReplyListSent, QStringLiteral("20002"));
    EXPECT_EQ(page->title(), QStringLiteral("回复"));
    const QList<SimRequest> sent = host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getsentreplycontent"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryValue(QStringLiteral("qzUserId")), QStringLiteral("20002"));
    EXPECT_EQ(boxes(page), QStringList({QStringLiteral("回复我的: 真美")}));
}

TEST_F(MessageControllerTest, TheQuotedBoxOpensTheMomentsCommentsAndAGoneMomentNothing)
{
    MessageController *page = open(MessageController::ReplyListReceived);
    QSignalSpy answered(page, &MessageController::momentDetailAnswered);
    // The photos moment is marked deleted after the list has loaded, so the detail request finds
    // nothing: the signal's second argument is false and the page stays on top.
    host.state().moments.find(photosId)->deleted = true;
    auto *photoRow = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, 1}));
    QTest::mouseClick(photoRow->replyLabel(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered.size() == 1; }));
    EXPECT_FALSE(answered[0][1].toBool());
    EXPECT_EQ(nav->topViewController(), page);

    // A tap on the name sends no detail request; the count of 2 at the end checks this.
    QTest::mouseClick(photoRow->nameLabel(), Qt::LeftButton);
    auto *topicRow = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, 2}));
    QTest::mouseClick(topicRow->replyLabel(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered.size() == 2; }));
    auto *comments = qobject_cast<CommentController *>(nav->topViewController());
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->textData().messageBody.posterMomentId, topicId);
    EXPECT_EQ(comments->textData().messageBody.posterContent, QStringLiteral("我的话题"));
    EXPECT_EQ(comments->flag(), 0);
    const QList<SimRequest> details = host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getmomentdetail"));
    ASSERT_EQ(details.size(), 2) << "a tap on the name asks for nothing";
    EXPECT_EQ(details.last().queryValue(QStringLiteral("momentid")), QString::number(topicId));
}

TEST_F(MessageControllerTest, ADragFromTheQuotedBoxScrollsTheListAndAsksForNothing)
{
    MessageController *page = open(MessageController::ReplyListReceived);
    TableView *table = page->myTableView();
    auto *cell = qobject_cast<MessageCell *>(table->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    // The first drag scrolls the list 60 px up; the wait for deceleration to end keeps the
    // following cell lookup stable.
    FingerDrag::dragBy(cell->replyLabel(), QPoint(10, 10), QPoint(0, -60));
    TestEnvironment::waitUntil([table] { return !table->isDecelerating(); });
    cell = qobject_cast<MessageCell *>(table->cellForRow({0, 0}));
    // A drag that returns to its start point must still count as a drag and not as a tap on the
    // box.
    FingerDrag::dragAndReturn(cell->replyLabel(), QPoint(10, 10), QPoint(0, -60));
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getmomentdetail")).isEmpty());
    EXPECT_EQ(nav->topViewController(), page);
}

// The grey box holds one line: a long quote shows whole characters and ends
// in "…" inside the box, whether it quotes a moment or a comment that runs
// over several lines.
TEST_F(MessageControllerTest, ALongQuoteEndsInAnEllipsisInsideTheGreyBox)
{
    const qint64 now = Clock::nowMs();
    // Seeds a long moment and a two-line own comment that gets a reply; newest first puts the
    // comment reply in row 0 and the moment in row 1.
    const QString longText = QStringLiteral("今天沿着江边从南桥一直走到北桥，又绕着公园跑了三圈，一共走了两万三千步，晚上还要去爬山");
    SimMoments::Moment &longMoment = CircleSeed::moment(host, kUserId, QStringLiteral("我"), longText, now - 200000);
    CircleSeed::comment(host, longMoment, 20001, QStringLiteral("小鹿"), kUserId, QStringLiteral("我"),
                        QStringLiteral("厉害"), now - 100000);
    const QString twoLines = QStringLiteral("第一行说的是早上的路线\n第二行说的是晚上的路线和明天的打算");
    SimMoments::Moment &other = *host.state().moments.find(otherId);
    const qint64 mine = CircleSeed::comment(host, other, kUserId, QStringLiteral("我"), 20002, QStringLiteral("江边"),
                                            twoLines, now - 90000)
                            .id;
    CircleSeed::comment(host, other, 20002, QStringLiteral("江边"), kUserId, QStringLiteral("我"),
                        QStringLiteral("好"), now - 80000, mine);
    MessageController *page = open(MessageController::ReplyListReceived);

    const struct
    {
        int row;
        QString quoted;
    } cases[] = {{0, QStringLiteral("回复我的: ") + QString(twoLines).replace(u'\n', u' ')},
                 {1, QStringLiteral("回复话题: ") + longText}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoted.toStdString());
        auto *cell = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, c.row}));
        ASSERT_NE(cell, nullptr);
        QLabel *box = cell->replyLabel();
        const QString shown = box->text();
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // chopped(1) drops the ellipsis; what remains must be a prefix of the full quote, so no
        // character is cut in half.
        EXPECT_TRUE(c.quoted.startsWith(shown.chopped(1))) << "whole characters of the quote, then the ellipsis";
        EXPECT_FALSE(shown.contains(u'\n'));
        // The whole shown text, ellipsis included, fits inside the width of the box's contents
        // rect.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(shown), box->contentsRect().width()) << "nothing of it is cut";
    }
}

// A quoted moment with an emotion code shows the emotion's picture in the
// grey box, as the feed draws it, never the code; one the ellipsis cut off
// is not drawn.
TEST_F(MessageControllerTest, TheQuotedBoxDrawsEmotionsAsTheFeedDoes)
{
    const qint64 now = Clock::nowMs();
    const QString quoted = QStringLiteral("雨天只能在家做拉伸了[em:12:]");
    const QString cut = QStringLiteral("今天沿着江边从南桥一直走到北桥，又绕着公园跑了三圈，一共走了两万三千步[em:3:]");
    // The cut moment's comment gets no extra 1000 ms, so it is older: the short quote lands in row
    // 0 and the cut one in row 1.
    for (const QString &text : {cut, quoted}) {
        SimMoments::Moment &moment = CircleSeed::moment(host, kUserId, QStringLiteral("我"), text, now - 200000);
        CircleSeed::comment(host, moment, 20001, QStringLiteral("小鹿"), kUserId, QStringLiteral("我"),
                            QStringLiteral("加油"), now - 100000 + (text == quoted ? 1000 : 0));
    }
    MessageController *page = open(MessageController::ReplyListReceived);
    auto *cell = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EmotionFittedLabel *box = cell->replyLabel();
    // The emotion code is replaced by a single kPlaceholder character that keeps its place, and
    // shownEmotions lists the emotion that is drawn.
    EXPECT_EQ(box->text(), QStringLiteral("回复话题: 雨天只能在家做拉伸了") + QChar(EmotionFittedLabel::kPlaceholder));
    EXPECT_EQ(box->shownEmotions(), QStringList({"12"}));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The picture is drawn where the code's place is kept.
    const QImage drawn = box->grab().toImage();
    // The slot starts at the advance of the text before the placeholder; scale turns label units
    // into pixels of the grabbed image.
    const qreal slotLeft = box->fontMetrics().horizontalAdvance(box->text().chopped(1));
    const qreal scale = drawn.width() / qreal(box->width());
    // The background colour is sampled near the right edge at mid-height.
    const QColor background = drawn.pixelColor(drawn.width() - 2, drawn.height() / 2);
    int marked = 0;
    // Counts the pixels that differ from the background within one emotion width of the slot; more
    // than 20 means a picture was drawn there.
    for (int x = int(slotLeft * scale); x < int((slotLeft + WFTextView::kEmotionSize) * scale) && x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            marked += drawn.pixelColor(x, y) != background;
    EXPECT_GT(marked, 20) << "the emotion's picture";

    auto *cutCell = qobject_cast<MessageCell *>(page->myTableView()->cellForRow({0, 1}));
    ASSERT_NE(cutCell, nullptr);
    EXPECT_TRUE(cutCell->replyLabel()->text().endsWith(QChar(0x2026)));
    // An emotion that falls past the ellipsis leaves neither its code nor its picture in the box.
    EXPECT_TRUE(cutCell->replyLabel()->shownEmotions().isEmpty()) << "an emotion past the ellipsis is not drawn";
    EXPECT_FALSE(cutCell->replyLabel()->text().contains(QStringLiteral("[em:")));
}

// Each record omits or sets one key: empty MomentsContent gives the picture marker, a missing
// MomentsContent gives an empty quote, a missing ReplyCommentId is read as a reply to the moment,
// and a reply to another user names that user while unknown keys are ignored.
TEST(MyMessageDataTest, MissingKeysReadEmptyAndTheBoxNeverShowsAStandIn)
{
    const struct
    {
        const char *name;
        QJsonObject record;
        QString box;
    } cases[] = {
        {"a moment without text", {{"MomentsContent", ""}, {"ReplyCommentId", 0}}, QStringLiteral("回复话题: 【图片】")},
        {"no MomentsContent key", {{"ReplyCommentId", 0}}, QStringLiteral("回复话题: ")},
        {"no ReplyCommentId key", {{"MomentsContent", "跑步"}}, QStringLiteral("回复话题: 跑步")},
        {"a reply to another user", {{"ReplyCommentId", 9}, {"ToQzUserId", 7}, {"ToNickname", "Lily"},
                                     {"ReplyCommentContent", "早"}, {"Unknown", 1}},
         QStringLiteral("回复Lily: 早")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // replyBoxText takes the own user id, and the quote's heading depends on it.
        EXPECT_EQ(MyMessageData::initWithDic(c.record).replyBoxText(10001), c.box);
    }
    // An empty record reads the same as a default-built MyMessageData.
    EXPECT_EQ(MyMessageData::initWithDic({}), MyMessageData());
}

TEST_F(MessageControllerTest, ALongReplyShowsOneWholeLineEndingInAnEllipsis)
{
    MessageCell cell;
    MyMessageData notice;
    // Sixty characters of one kind followed by a second line, far more than one line of the cell
    // can hold.
    notice.commentContent = QString(60, u'长') + QStringLiteral("\n第二行");
    cell.configureCellWithMessageData(notice);
    QLabel *content = cell.contentLabel();
    // Word wrap is off, so the cell itself shortens the text to one line ending in the ellipsis.
    EXPECT_FALSE(content->wordWrap());
    EXPECT_TRUE(content->text().endsWith(QChar(0x2026)));
    EXPECT_FALSE(content->text().contains(u'\n'));
    EXPECT_LE(content->fontMetrics().horizontalAdvance(content->text()), content->width());
    EXPECT_GE(content->height(), content->fontMetrics().height()) << "the line fits whole";

    // Setting short text on the same cell shows it unchanged, with no leftover ellipsis from the
    // long text.
    notice.commentContent = QStringLiteral("短的");
    cell.configureCellWithMessageData(notice);
    EXPECT_EQ(content->text(), QStringLiteral("短的"));
}

} // namespace
