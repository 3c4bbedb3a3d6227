/*
 * Tests YMReplyInputView, the reply bar at the bottom of a 375 by 667 window. An InjectedKeyboard
 * is installed as the shared soft keyboard, and fixedMeasure replaces text measuring so that
 * heights do not depend on fonts. ManualTime drives the height and keyboard animations, so each
 * check follows a known number of milliseconds. The tests cover the height growing with wrapped
 * text while the bottom edge stays put, and when the send signal fires. They also cover the
 * delayed send on return, the tap strip that ends input, and how the bar moves with the keyboard.
 */
#include "circle/pages/YMReplyInputView.h"
#include "platform/core/ManualTime.h"
#include "platform/ui/InjectedKeyboard.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every character is 10 points wide and a line is 18 high (one line measures
// 17.6 on one line so that the cut to whole points matters).
QSizeF fixedMeasure(const QString &text, const QFont &, const QSizeF &constraint)
{
    // The width grows by 10 per character.
    const qreal width = text.size() * 10.0;
    // With no constraint the text is measured as a single line.
    if (constraint.isEmpty())
        return {width, 18};
    // Characters per line from the constraint width, never below 1. For example, a 100-wide
    // constraint gives 10, so 25 characters take (25 + 9) / 10 = 3 lines, which is 54 high.
    const int perLine = qMax(1, int(constraint.width() / 10));
    const qsizetype lines = qMax<qsizetype>(1, (text.size() + perLine - 1) / perLine);
    // Both width and height are clamped to the constraint.
    return {qMin(width, constraint.width()), qMin<qreal>(lines * 18.0, constraint.height())};
}

class ReplyInputView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The keyboard animates for kKeyboardMs. The raw pointer is kept so tests can drive it
        // after SoftKeyboard takes ownership.
        auto soft = std::make_unique<InjectedKeyboard>(kKeyboardMs);
        keyboard = soft.get();
        SoftKeyboard::setShared(std::move(soft));
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        above = new QWidget(window.get());
        above->setGeometry(0, 0, 375, 667);
        // The bar starts at y 623 with height 44, so its bottom touches the bottom of the 667-high
        // window. `above` is the widget where the bar puts its tap strip.
        bar = new YMReplyInputView(QRect(0, 623, 375, 44), above, window.get());
        bar->setTextMeasure(&fixedMeasure);
        window->show();
        window->activateWindow();
        // The focus checks need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Removes the shared keyboard so that no test sees a keyboard left by another.
    void TearDown() override { SoftKeyboard::setShared(nullptr); }

    static constexpr int kKeyboardMs = 250;
    InjectedKeyboard *keyboard = nullptr;
    std::unique_ptr<QWidget> window;
    QWidget *above = nullptr;
    YMReplyInputView *bar = nullptr;
};

TEST_F(ReplyInputView, HeightFollowsTheTextAndTheBottomEdgeStays)
{
    // The text view is 375 - 75 = 300 wide: 28 characters to a wrapped line.
    const struct
    {
        int characters;
        int height;
        int textViewHeight;
    } cases[] = {{1, 44, 26}, {40, 2 * 18 + 24, 2 * 18 + 24 - 18}, {200, 78, 60}, {3, 44, 26}};
    ManualTime time;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.characters);
        bar->setText(QString(c.characters, 'x'));
        // Lets the height animation run to its end before checking.
        time.advance(YMReplyInputView::kHeightChangeMs);
        EXPECT_EQ(bar->height(), c.height);
        // The bar grows upward: its bottom stays at 623 + 44 - 1.
        EXPECT_EQ(bar->geometry().bottom(), 623 + 44 - 1);
        EXPECT_EQ(bar->textView()->geometry(), QRect(5, 8, 300, c.textViewHeight));
        EXPECT_EQ(bar->inputBackgroundView()->geometry(), QRect(0, 0, 375, c.height));
    }
    EXPECT_EQ(bar->sendButton()->geometry(), QRect(310, 8, 55, 27));
}

TEST_F(ReplyInputView, SendingHandsOverTheTextOnlyWhenThereIsOne)
{
    QSignalSpy sent(bar, &YMReplyInputView::YMReplyInputWithReply);
    bar->showCommentView();
    QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
    // An empty text sends nothing.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(bar->textView()->hasFocus()) << "an empty send keeps the input";

    bar->setText(QStringLiteral("  "));
    QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    // Whitespace alone counts as text and is sent untrimmed. The second signal argument is 0 here.
    EXPECT_EQ(sent[0][0].toString(), QStringLiteral("  "));
    EXPECT_EQ(sent[0][1].toInt(), 0);
    // The bar does not clear its own text after sending.
    EXPECT_EQ(bar->text(), QStringLiteral("  ")) << "the listener clears the text";
    EXPECT_FALSE(bar->textView()->hasFocus());
}

TEST_F(ReplyInputView, ReturnSendsAMomentLaterWithoutALineBreak)
{
    ManualTime time;
    QSignalSpy sent(bar, &YMReplyInputView::YMReplyInputWithReply);
    bar->showCommentView();
    // Return on an empty text is checked first.
    QTest::keyClick(bar->textView(), Qt::Key_Return);
    time.advance(YMReplyInputView::kReturnSendDelayMs);
    EXPECT_TRUE(sent.isEmpty()) << "return on an empty text sends nothing";

    QTest::keyClicks(bar->textView(), QStringLiteral("hi"));
    // Typed text hides the placeholder label.
    EXPECT_FALSE(bar->lblPlaceholder()->isVisible());
    QTest::keyClick(bar->textView(), Qt::Key_Return);
    // Return does not send at once, only after kReturnSendDelayMs.
    EXPECT_TRUE(sent.isEmpty());
    time.advance(YMReplyInputView::kReturnSendDelayMs);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toString(), QStringLiteral("hi"));
    // The text after the send has no line break from the return key.
    EXPECT_EQ(bar->text(), QStringLiteral("hi"));
}

TEST_F(ReplyInputView, TheTapStripAppearsWithTheFirstInputAndEndsIt)
{
    QWidget *strip = bar->tapStrip();
    ASSERT_NE(strip, nullptr);
    // The strip lives in `above`, not in the bar, and stays hidden until input starts.
    EXPECT_EQ(strip->parentWidget(), above);
    EXPECT_FALSE(strip->isVisible());
    bar->showCommentView();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(bar->textView()->hasFocus());
    // A click on the strip drops focus, but the strip and the bar stay visible.
    QTest::mouseClick(strip, Qt::LeftButton);
    EXPECT_FALSE(bar->textView()->hasFocus());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(ReplyInputView, TheBarRidesAboveTheKeyboardAndComesBackDownWhenTheInputEnds)
{
    // Animations must be on, or the midway checks would see the end position at once.
    ViewController::setAnimationsEnabled(true);
    ManualTime time;
    const int restingBottom = bar->geometry().bottom();
    // Before the keyboard has said anything: 216 points in 0.4 s.
    bar->showCommentView();
    // Halfway through the default animation, the bar is strictly between its resting place and 216
    // above it.
    time.advance(YMReplyInputView::kDefaultKeyboardAnimationMs / 2);
    EXPECT_GT(bar->geometry().bottom(), restingBottom - 216);
    EXPECT_LT(bar->geometry().bottom(), restingBottom);
    time.advance(YMReplyInputView::kDefaultKeyboardAnimationMs / 2);
    EXPECT_EQ(bar->geometry().bottom(), restingBottom - 216);

    // The keyboard tells its height: the bar moves above it once it is up.
    keyboard->show(260);
    EXPECT_EQ(bar->keyboardHeight(), 260);
    time.advance(kKeyboardMs);
    // Two keyboard periods are allowed before the position is checked.
    time.advance(kKeyboardMs);
    EXPECT_EQ(bar->geometry().bottom(), restingBottom - 260);
    EXPECT_EQ(bar->height(), YMReplyInputView::kOneLineHeight);

    // The keyboard goes: the bar comes back down with it.
    keyboard->hide();
    time.advance(kKeyboardMs);
    EXPECT_EQ(bar->geometry().bottom(), restingBottom);
    // The input ends (a tap on the strip) and the bar stays down.
    QTest::mouseClick(bar->tapStrip(), Qt::LeftButton);
    time.advance(kKeyboardMs);
    EXPECT_EQ(bar->geometry().bottom(), restingBottom);
    EXPECT_FALSE(bar->autoResizeOnKeyboardVisibilityChanged());

    // Typing again with the keyboard's height known moves by that height.
    bar->textView()->setFocus();
    // With automatic resizing off, a new focus plus a keyboard show still moves the bar up by the
    // known 260.
    keyboard->show(260);
    time.advance(kKeyboardMs);
    time.advance(kKeyboardMs);
    EXPECT_EQ(bar->geometry().bottom(), restingBottom - 260);
}

} // namespace
