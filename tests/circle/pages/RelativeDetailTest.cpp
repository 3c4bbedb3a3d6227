/*
 * Checks the relative detail page and the pages it leads to against the simulated host. It covers
 * the step history request and chart, the cancel-care confirmation, the remark editor's length
 * limit, and the care-message editor's empty check, cut, send, failure handling and confirmed
 * resend. The RelativeDetail fixture pins the local time zone for the whole test, so at() turns a
 * day and hour into the same epoch milliseconds on any machine. open() pushes a detail page for
 * user 555. Tests that need a slow or failing host preload a deferred reply, inspect the page
 * while it is pending, then answer through the captured responder.
 */
#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/CareLeaveMessageController.h"
#include "circle/pages/RelativeFriendsDetailController.h"
#include "circle/pages/RemarkSetViewController.h"
#include "platform/core/Clock.h"
#include "platform/core/ManualTime.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/circle/pages/PeoplePagesFixture.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/LocalTimeZone.h"
#include "ui/DateByItemView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QJsonObject>

namespace {

class RelativeDetail : public PeoplePagesFixture
{
protected:
    RelativeFriendsDetailController *open()
    {
        auto *page = new RelativeFriendsDetailController;
        // UserId 555 becomes qzuserid of the history request and touserid of the cancel below.
        page->setDetailDic({{"UserId", 555}, {"RelativeId", 7001}, {"Nickname", "小鹿妈妈"}, {"TodaySteps", 4321}});
        return push(page);
    }
    // The care-message editor for relative 555, holding `text`.
    CareLeaveMessageController *openCareEditor(const QString &text)
    {
        auto *editor = new CareLeaveMessageController;
        editor->setTouserID(555);
        push(editor);
        editor->textView()->setPlainText(text);
        return editor;
    }
    static qint64 at(int month, int day, int hour = 9)
    {
        // Local time in the pinned zone, on the hour; hour 0 gives the midnight that starts that
        // day.
        return QDateTime(QDate(2026, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
    }

    // Held as a member, so the zone applies for the whole test body and ends with the fixture.
    LocalTimeZone zone{"Asia/Shanghai"};
};

TEST_F(RelativeDetail, AskForTheLast31DaysAndShowTheLastSampleFirst)
{
    const QDateTime now(QDate(2026, 6, 12), QTime(15, 30));
    {
        // Fixes the clock for this block only; the braces end it before the fixture tears down.
        ManualTime time(now);
        host.preloadJson("relative.do", "getuserdata",
                         {{"RetCode", 0},
                          {"data", QJsonArray{QJsonObject{{"TimeTag", at(6, 10)}, {"Steps", 100}},
                                              QJsonObject{{"TimeTag", at(6, 11)}, {"Steps", 200}},
                                              QJsonObject{{"TimeTag", at(6, 12, 0)}, {"Steps", 300}}}}});
        RelativeFriendsDetailController *page = open();
        ASSERT_TRUE(waitForRequests("relative.do", "getuserdata"));
        const SimRequest request = last("relative.do", "getuserdata");
        EXPECT_EQ(request.param("qzuserid"), "555");
        // The window starts at the midnight of the current day minus 31 days of 86,400,000 ms,
        // which is 2,678,400,000 ms. It ends at the current moment, 15:30, not at midnight.
        EXPECT_EQ(request.param("begintag").toLongLong(), at(6, 12, 0) - 2678400000LL);
        EXPECT_EQ(request.param("endtag").toLongLong(), now.toMSecsSinceEpoch());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->chartView() != nullptr; }));
        // Samples arrive oldest first and are shown newest first.
        EXPECT_EQ(page->dateTexts(), (QStringList{"6/12", "6/11", "6/10"}));
        // Nothing is selected yet, so the step label shows 0.
        EXPECT_EQ(page->stepLabel()->text(), "0");

        // Button 1 picks the newest sample, with 300 steps; button 3 picks the oldest of the
        // three.
        page->didClickedButton(1);
        EXPECT_EQ(page->dateLabel()->text(), "6/12活动记录");
        EXPECT_EQ(page->stepLabel()->text(), "300");
        page->didClickedButton(3);
        EXPECT_EQ(page->dateLabel()->text(), "6/10活动记录");
    }
}

TEST_F(RelativeDetail, TheTallestBarStaysBelowTheActivityCaption)
{
    host.preloadJson("relative.do", "getuserdata",
                     {{"RetCode", 0},
                      {"data", QJsonArray{QJsonObject{{"TimeTag", at(6, 10)}, {"Steps", 100}},
                                          QJsonObject{{"TimeTag", at(6, 11)}, {"Steps", 9000}}}}});
    RelativeFriendsDetailController *page = open();
    // Waits for the chart to be drawn, since bar lengths are only known then.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->chartView() && page->chartView()->isDrawn(); }));
    DateByItemView *chart = page->chartView();
    const int tallest = chart->chart().maxIndex();
    // Far end of the tallest bar in chart coordinates: the bars' x origin plus its length, on its
    // row.
    const QPointF barEnd(DateBarChart::kBarX + chart->chart().barLength(tallest), DateBarChart::rowY(tallest));
    QLabel *caption = page->dateLabel();
    const qreal barTop = chart->mapTo(caption->parentWidget(), chart->widgetPoint(barEnd)).y();
    // The caption's text is centred vertically, so its bottom is the label's centre plus half a
    // font height. A label at y 40, 30 high, with a 16 pixel font, ends its text at 63.
    const qreal captionTextBottom = caption->y() + (caption->height() + caption->fontMetrics().height()) / 2.0;
    EXPECT_GE(barTop, captionTextBottom);
    // Keeping the bar below the caption must not squash it to almost nothing.
    EXPECT_GT(chart->chart().barLength(tallest), 100) << "the bars still show the values";
}

TEST_F(RelativeDetail, ARefusedReplyLeavesNoChartAndAnEmptyOneAnEmptyChart)
{
    // A nonzero RetCode leaves the page with no chart at all.
    host.preloadJson("relative.do", "getuserdata", {{"RetCode", 2}});
    RelativeFriendsDetailController *refused = open();
    ASSERT_TRUE(waitForRequests("relative.do", "getuserdata"));
    EXPECT_FALSE(refused->chartView());
    // A success with an empty data array still builds a chart, just without dates.
    host.preloadJson("relative.do", "getuserdata", {{"RetCode", 0}, {"data", QJsonArray{}}});
    RelativeFriendsDetailController *empty = open();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return empty->chartView() != nullptr; }));
    EXPECT_TRUE(empty->dateTexts().isEmpty());
}

TEST_F(RelativeDetail, AfterConfirmingTheCancelThePageStaysWithItsData)
{
    RelativeFriendsDetailController *page = open();
    // The right navigation item opens the menu that holds the cancel-care action.
    page->handleNavigaionRightItem();
    ASSERT_TRUE(page->menu());
    page->handleCancelCareBtn();
    TestEnvironment::processEvents();
    auto alerts = window->findChildren<AlertView *>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), RelativeFriendsDetailController::CancelCareTitle);
    EXPECT_TRUE(page->dimmingView()) << "the dimming stays under the alert";
    // Button 1 confirms; the cancel then goes out and the dimming is removed, while the page
    // itself stays.
    tap(alerts.first()->buttonAtIndex(1));
    ASSERT_TRUE(waitForRequests("relative.do", "cancelrelative"));
    EXPECT_EQ(last("relative.do", "cancelrelative").param("touserid"), "555");
    // The cancel names the relative as touserid and the own account as qzuserid.
    EXPECT_EQ(last("relative.do", "cancelrelative").param("qzuserid"), QString::number(ownId));
    EXPECT_FALSE(page->dimmingView());
    EXPECT_EQ(top(), page);
}

TEST_F(RelativeDetail, TheRemarkKeepsTenCharactersAndAnEmptyOneIsSentEmpty)
{
    auto *editor = new RemarkSetViewController;
    editor->setRelativeID(7001);
    push(editor);
    TextField *field = editor->remarkTF();
    // Fifteen typed letters leave only the first ten.
    QTest::keyClicks(field, "abcdefghijklmno");
    EXPECT_EQ(field->text(), "abcdefghij");

    // A paste at the start is taken whole; the next edit past 10 cuts it back
    // to 10, without splitting a character.
    const struct
    {
        const char *pasted;
        const char *kept;
    } pastes[] = {
        {"很长的前缀", "很长的前缀abcde"},
        {"一二三四五六七八九😀", "一二三四五六七八九"},
    };
    // In case one, five pasted characters plus abcde make ten, so the typed x is what gets
    // dropped. In case two, the emoji takes two UTF-16 units, so nine characters plus the emoji
    // exceed ten. The cut falls back to nine instead of splitting the pair, and drops everything
    // after it.
    for (const auto &paste : pastes) {
        SCOPED_TRACE(paste.pasted);
        field->setText("abcde");
        // The cursor moves to the start so the paste lands before abcde.
        field->setCursorPosition(0);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(paste.pasted));
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), QString::fromUtf8(paste.pasted) + "abcde");
        // Moves to the end without selecting, so the x is typed after everything.
        field->end(false);
        QTest::keyClick(field, 'x');
        EXPECT_EQ(field->text(), QString::fromUtf8(paste.kept));
    }

    // An empty remark is still saved, not refused.
    field->clear();
    editor->saveAndDisMissCurrentPage();
    ASSERT_TRUE(waitForRequests("relative.do", "changeremark"));
    const SimRequest request = last("relative.do", "changeremark");
    EXPECT_EQ(request.param("relativeid"), "7001");
    // The parameter must appear in the target even with no value.
    EXPECT_TRUE(request.target.contains("remark=")) << "sent, and empty";
    EXPECT_EQ(request.param("remark"), "");
    EXPECT_NE(top(), editor);
}

TEST_F(RelativeDetail, ACareMessageIsCheckedCutAndSent)
{
    auto *page = open();
    auto *editor = new CareLeaveMessageController;
    editor->setTouserID(555);
    push(editor);
    // Sending with no text only shows the empty-content toast.
    editor->handleSendMessage();
    EXPECT_TRUE(toasts().contains("内容不能为空"));

    // Twenty-nine characters plus one make thirty, which is kept whole.
    const QString thirty = QString(29, u'好') + u'!';
    editor->textView()->setPlainText(thirty);
    EXPECT_EQ(editor->textView()->toPlainText(), thirty);
    // Twenty-nine characters plus a two-unit emoji would be thirty-one units. The cut stops at
    // twenty-nine instead of keeping half the emoji.
    editor->textView()->setPlainText(QString(29, u'好') + QStringLiteral("😀"));
    EXPECT_EQ(editor->textView()->toPlainText(), QString(29, u'好')) << "cut on a character boundary";
    editor->textView()->setPlainText(QStringLiteral("早点休息"));
    editor->handleSendMessage();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("关爱留言发送成功"); }));
    // A successful send returns to the detail page.
    EXPECT_EQ(top(), page);
    const SimRequest request = last("relative.do", "sendmessage");
    // The body is the message text itself as UTF-8; the recipient goes only in the query.
    EXPECT_EQ(QString::fromUtf8(request.body), "早点休息");
    EXPECT_EQ(request.param("touserid"), "555");
    EXPECT_EQ(host.state().relations.messagesTo(555).size(), 1);
}

// Only RetCode 0 counts as sent. A refusal (another RetCode, none, or a
// 307 to another origin) keeps the text and says so: a known failure,
// never worded as unknown.
TEST_F(RelativeDetail, ACareMessageGoesOutOncePerTapAndOnlyRetCode0CountsAsSent)
{
    CareLeaveMessageController *editor = openCareEditor(QStringLiteral("早点休息"));
    QAbstractButton *send = nav->navigationBar()->buttonNamed(CareLeaveMessageController::kSendButtonName);
    ASSERT_NE(send, nullptr);

    const struct
    {
        const char *name;
        SimReply reply;
    } refused[] = {
        {"no RetCode", SimReply::json({{"Result", 0}})},
        {"RetCode 1", SimReply::json({{"RetCode", 1}})},
        {"a 307 to another origin: not carried out", SimReply::redirect("http://127.0.0.1:1/relative.do", 307)},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const qsizetype before = sent("relative.do", "sendmessage");
        SimReply::Responder answer;
        // The reply is held back. The captured responder lets the test look at the page while the
        // request is still open.
        host.preload("relative.do", "sendmessage", SimReply::later([&answer](SimReply::Responder r) { answer = r; }));
        tap(send);
        // A second tap while the first send is pending must not produce another request.
        tap(send);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
        // The send button stays disabled until the held request is answered.
        EXPECT_FALSE(send->isEnabled());
        ASSERT_TRUE(answer(c.reply));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return send->isEnabled(); }));
        EXPECT_EQ(sent("relative.do", "sendmessage"), before + 1) << "a double tap sends once";
        EXPECT_EQ(top(), editor);
        EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("早点休息"));
        EXPECT_FALSE(toasts().contains("关爱留言发送成功"));
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_TRUE(hud && hud->isVisible());
        // Every refusal ends in the error HUD with the send-failed status, while the text is kept
        // and the page stays on top.
        EXPECT_EQ(hud->mode(), ProgressHUD::Error);
        EXPECT_EQ(hud->status(), QStringLiteral("发送失败"));
    }
}

TEST_F(RelativeDetail, ACareMessageToASlowHostShowsItIsSendingUntilTheReply)
{
    auto *page = open();
    CareLeaveMessageController *editor = openCareEditor(QStringLiteral("早点休息"));
    QAbstractButton *send = nav->navigationBar()->buttonNamed(CareLeaveMessageController::kSendButtonName);
    ASSERT_NE(send, nullptr);
    SimReply::Responder answer;
    host.preload("relative.do", "sendmessage", SimReply::later([&answer](SimReply::Responder r) { answer = r; }));
    // A finger tap at the button's centre, which goes through the same touch handling a user's tap
    // would.
    FingerDrag::tap(send, QPoint(send->width() / 2, send->height() / 2));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));

    ProgressHUD *hud = ProgressHUD::forWindow(window);
    ASSERT_TRUE(hud && hud->isVisible()) << "the page shows that it is sending";
    EXPECT_TRUE(hud->isBlockingTouches());
    EXPECT_EQ(hud->status(), CareLeaveMessageController::kSendingText) << "it says what it waits for";
    EXPECT_FALSE(send->isEnabled());
    QAbstractButton *back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    // Back and send are both tapped while the HUD blocks touches; neither pops the page nor sends
    // again.
    FingerDrag::tap(back, QPoint(back->width() / 2, back->height() / 2));
    FingerDrag::tap(send, QPoint(send->width() / 2, send->height() / 2));
    TestEnvironment::processEvents();
    EXPECT_EQ(top(), editor) << "the page waits for its reply";
    EXPECT_EQ(sent("relative.do", "sendmessage"), 1);

    // QPointer turns null if the text view is destroyed after the pop, which the check below
    // allows.
    const QPointer<QTextEdit> text = editor->textView();
    ASSERT_TRUE(answer(SimReply::json({{"RetCode", 0}})));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("关爱留言发送成功"); }));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return top() == page; }));
    // Either the view is gone or its text was cleared.
    EXPECT_TRUE(!text || text->toPlainText().isEmpty());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] {
        ProgressHUD *shown = ProgressHUD::forWindow(window);
        return !shown || !shown->isVisible();
    })) << "the HUD goes with the reply";
}

// The host takes a care message and the kept-alive connection then closes
// with no answer: it went out once, and the page says it may have arrived.
// The sender cannot read the messages it sent, and the relative's are hers:
// nothing it does reads them or marks them read. Sending the same text
// again, from this editor or one opened later, asks first: 取消 keeps the
// text and sends nothing; only 再次发送 sends it again.
TEST_F(RelativeDetail, ACareMessageWhoseResultIsUnknownIsSentAgainOnlyWhenTheUserSaysSo)
{
    SimConnectionOptions options;
    // Keep-alive lets the host close a connection after taking the message, without answering.
    options.keepAlive = true;
    host.setConnectionOptions(options);
    const qint64 third = host.state().accounts.create(QStringLiteral("13800138001"), QStringLiteral("secret1"),
                                                      QStringLiteral("邻居")).userId;
    // A message from a third account gives 555 unread mail that must stay unread.
    host.state().relations.sendCare(third, 555, QStringLiteral("别人的留言"), Clock::nowMs());
    const int unreadBefore = host.state().relations.unreadCount(555);
    ASSERT_GT(unreadBefore, 0);
    // For sendmessage, the host stores the message and then closes the connection with no reply.
    host.setAfterHandling(QStringLiteral("sendmessage"), ServiceHostSim::AfterHandling::CloseUnanswered);
    open();
    CareLeaveMessageController *editor = openCareEditor(QStringLiteral("早点休息"));
    QAbstractButton *send = nav->navigationBar()->buttonNamed(CareLeaveMessageController::kSendButtonName);
    ASSERT_NE(send, nullptr);
    // Counts only this sender's messages with this exact text; each match adds one.
    const auto delivered = [&] {
        qsizetype count = 0;
        for (const SimRelations::Message &message : host.state().relations.messagesTo(555))
            count += message.fromUserId == ownId && message.text == QStringLiteral("早点休息");
        return count;
    };
    const auto shownAlert = [&]() -> AlertView * {
        AlertView *alert = nullptr;
        // Polls for a visible alert and returns whatever was found last.
        TestEnvironment::waitUntil([&] {
            alert = window->findChild<AlertView *>();
            return alert && alert->isVisible();
        });
        return alert;
    };

    tap(send);
    ProgressHUD *hud = nullptr;
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        hud = ProgressHUD::forWindow(window);
        return hud && hud->isVisible() && hud->mode() == ProgressHUD::Error;
    }));
    // The status reports an uncertain outcome, distinct from the send-failed text that a refusal
    // gets.
    EXPECT_EQ(hud->status(), QStringLiteral("未能确认是否发送成功，留言可能已送达"));
    EXPECT_EQ(sent("relative.do", "sendmessage"), 1) << "the network layer sent it no second time";
    EXPECT_EQ(delivered(), 1);
    // From here the host answers normally, so any further send would succeed.
    host.setAfterHandling(QStringLiteral("sendmessage"), ServiceHostSim::AfterHandling::Answer);

    ASSERT_TRUE(send->isEnabled());
    // Sending the same text again makes the editor ask first.
    tap(send);
    AlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("留言可能已送达"));
    // Button 0 cancels.
    tap(alert->buttonAtIndex(0));
    TestEnvironment::processEvents();
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("早点休息")) << "取消 keeps the text";
    EXPECT_EQ(sent("relative.do", "sendmessage"), 1);

    // The editor opened again asks too.
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    // A new editor with the same text also asks, so the uncertain outcome is remembered beyond the
    // editor that sent it.
    editor = openCareEditor(QStringLiteral("早点休息"));
    send = nav->navigationBar()->buttonNamed(CareLeaveMessageController::kSendButtonName);
    tap(send);
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(sent("relative.do", "sendmessage"), 1);
    // Button 1 sends again.
    tap(alert->buttonAtIndex(1));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("关爱留言发送成功"); }));
    EXPECT_EQ(delivered(), 2) << "sent again because the user chose to";

    // Both own messages add to the unread count, and nothing the sender did marked the third
    // account's message read.
    EXPECT_EQ(host.state().relations.unreadCount(555), unreadBefore + 2) << "her messages are left unread";
    // Every message fetch names the own account only.
    for (const SimRequest &request : host.requestsTo("relative.do", "getmessages"))
        EXPECT_EQ(request.param("qzuserid"), QString::number(ownId)) << "only her own messages are read";
}

} // namespace
