/*
 * Drives the feedback page in the My tab fixture against the in-process service host. It checks
 * the 100-unit text limit, that submit posts the text as a raw body, that the page closes on any
 * reply or time-out, that a send happens once while waiting, that back sends nothing, and that a
 * late reply pops no other page.
 */
#include "account/pages/FeedbackViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "service/ServiceRequest.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/TextViewInput.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextEdit>

namespace {

// A surrogate pair, so it takes 2 of the 100 units.
const QString kEmoji = QStringLiteral("\U0001F600"); // two UTF-16 units

class Feedback : public MyTabFixture
{
protected:
    void SetUp() override
    {
        MyTabFixture::SetUp();
        // This id comes back as qzuserid=10001 in the submit query.
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
        page = push(new FeedbackViewController);
        // The page focuses its text view on appearing. The wait makes sure typed input lands
        // there.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->textView()->hasFocus(); }));
    }

    // Text as an input method commits it (keyClicks knows only ASCII).
    void type(const QString &text)
    {
        QInputMethodEvent commit;
        // The whole string arrives as one input-method commit, so non-ASCII text goes in as well.
        commit.setCommitString(text);
        QApplication::sendEvent(page->textView(), &commit);
    }

    void submit() { QTest::mouseClick(nav->navigationBar()->buttonNamed(QStringLiteral("submitFeedback")), Qt::LeftButton); }
    // Closed means the stack is back to a single page.
    bool closed() { return TestEnvironment::waitUntil([&] { return nav->viewControllers().size() == 1; }); }

    QPointer<FeedbackViewController> page;
};

TEST_F(Feedback, TheTextStopsAtOneHundredUnitsWithoutSplittingACharacter)
{
    const struct
    {
        const char *name;
        QString before;
        QString typed;  // typed key by key
        QString pasted; // pasted at once
        QString after;
    } cases[] = {
        {"the 101st unit", QString(100, 'a'), "b", {}, QString(100, 'a')},
        {"a paste of 150 into nothing", {}, {}, QString(150, 'x'), QString(100, 'x')},
        {"a paste that overflows", QString(90, 'a'), {}, QString(20, 'y'), QString(90, 'a') + QString(10, 'y')},
        {"an emoji that fits exactly", QString(98, 'a'), {}, kEmoji, QString(98, 'a') + kEmoji},
        {"an emoji one unit too long", QString(99, 'a'), {}, kEmoji, QString(99, 'a')},
        {"Chinese counts one per character", QString(99, QChar(0x8FC5)), {}, QStringLiteral("鹿鹿"),
         QString(99, QChar(0x8FC5)) + QStringLiteral("鹿")},
    };
    QTextEdit *text = page->textView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        text->setPlainText(c.before);
        // The cursor goes to the end, so typing and pasting append to `before`.
        text->moveCursor(QTextCursor::End);
        typeThenPaste(text, c.typed, c.pasted);
        EXPECT_EQ(text->toPlainText(), c.after);
    }
    EXPECT_EQ(page->hintLabel()->text(), QStringLiteral("意见反馈长度为100个字"));
}

TEST_F(Feedback, SubmitSendsTheTextAsARawPostAndClosesOnTheReply)
{
    type(QStringLiteral("很好用 & 100% 👍"));
    submit();
    ASSERT_TRUE(closed());
    const QList<SimRequest> sent = host.requestsTo(QStringLiteral("feedback.do"), QStringLiteral("submit"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().verb, "POST");
    // The query holds only the method and the user. The text is not in it.
    EXPECT_EQ(sent.first().rawQuery, "method=submit&qzuserid=10001");
    EXPECT_EQ(sent.first().header("Content-Type"), "text/html; charset=utf-8");
    // The body is the UTF-8 of the text exactly, with "&" and "%" left unencoded.
    EXPECT_EQ(sent.first().body, QStringLiteral("很好用 & 100% 👍").toUtf8());
    EXPECT_EQ(host.state().feedback.value(10001), QStringList{QStringLiteral("很好用 & 100% 👍")});
    EXPECT_TRUE(page.isNull()) << "the popped page is gone";
}

TEST_F(Feedback, AnEmptyTextIsSentAsAnEmptyBody)
{
    submit();
    ASSERT_TRUE(closed());
    const QList<SimRequest> sent = host.requestsTo(QStringLiteral("feedback.do"), QStringLiteral("submit"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().body.isEmpty());
}

TEST_F(Feedback, ThePageClosesWhateverTheReply)
{
    const struct
    {
        const char *name;
        SimReply reply;
    } cases[] = {
        {"error status", SimReply::text("down", 500)},
        {"not JSON", SimReply::text("<html>busy</html>")},
        {"refused", SimReply::json({{"RetCode", 1}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.preload(QStringLiteral("feedback.do"), QStringLiteral("submit"), c.reply);
        // Each case closes the page, so later cases push a new one. The first case uses the page
        // from SetUp.
        if (!page)
            page = push(new FeedbackViewController);
        QTest::keyClicks(page->textView(), QStringLiteral("hi"));
        submit();
        EXPECT_TRUE(closed());
    }
}

TEST_F(Feedback, WhileTheReplyIsAwaitedThePageStaysAndSendsOnce)
{
    host.preload(QStringLiteral("feedback.do"), QStringLiteral("submit"), SimReply::hanging());
    // The hanging request fails after 300 ms, which is what finally closes the page.
    shortenTimeouts(300);
    QTest::keyClicks(page->textView(), QStringLiteral("slow"));
    submit();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("feedback.do", "submit").size() == 1; }));
    EXPECT_EQ(nav->topViewController(), page.data());
    // The submit button is disabled while waiting, so the second submit below sends nothing more.
    EXPECT_FALSE(page->submitButton()->isEnabled());
    submit();
    // The time-out ends the wait; the page closes then.
    ASSERT_TRUE(closed());
    EXPECT_EQ(host.requestsTo(QStringLiteral("feedback.do"), QStringLiteral("submit")).size(), 1);
}

TEST_F(Feedback, LeavingWithTheBackButtonSendsNothing)
{
    QTest::keyClicks(page->textView(), QStringLiteral("never mind"));
    QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(host.requests().isEmpty());
}

// The page opened from the one below it is left with the back button while
// its submit is awaited; the reply, coming as the page slides out, closes
// nothing else.
TEST_F(Feedback, AReplyThatComesAfterBackClosesNoOtherPage)
{
    ManualTime time;
    // Animations are on, and ManualTime holds the pop's slide until time.advance.
    ViewController::setAnimationsEnabled(true);
    auto *about = new ViewController;
    // The stack becomes root, a plain page, and feedback, so back lands on that plain page.
    nav->setViewControllers({nav->viewControllers().first(), about, page.data()});
    SimReply::Responder answer;
    host.preload(QStringLiteral("feedback.do"), QStringLiteral("submit"),
                 SimReply::later([&answer](SimReply::Responder r) { answer = r; }));
    QTest::keyClicks(page->textView(), QStringLiteral("hi"));
    NavigationBar *bar = nav->navigationBar();
    FingerDrag::tap(bar, bar->buttonNamed(QStringLiteral("submitFeedback"))->geometry().center());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    FingerDrag::tap(bar, bar->backButton()->geometry().center());
    ASSERT_EQ(nav->topViewController(), about);

    // The reply goes out only after back has been tapped.
    ASSERT_TRUE(answer(SimReply::json({{"RetCode", 0}})));
    // Replies are handled in the order they come: once a later request is
    // answered, the submit's reply has been handled.
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_EQ(nav->topViewController(), about);
    // 400 ms of manual time ends the slide. After that the feedback page is deleted and the plain
    // page is still on top.
    time.advance(400);
    TestEnvironment::processEvents();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(nav->topViewController(), about);
}

} // namespace
