/*
 * These tests cover action sheets and alerts over a shown window on the fixture's manual clock:
 * how their buttons are numbered, where they sit, how a tap answers and dismisses them, how alert
 * text wraps, and when an alert's button takes a press. Animations are stepped by advancing the
 * clock kAnimationMs. pressDismisses replays a press and a release at set times around an alert's
 * show. It first measures where the button lands, then presses the window's handle at that point
 * before, during or after the coming-in. Guarded alerts also ignore presses begun within
 * kStrayPressMs of being shown.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "tests/support/PieceFixture.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QWindow>

// The popups over a shown window, on the manual time line.
class PopupsTest : public PieceFixture
{
protected:
    // The alert has one other button and no cancel. `guarded` switches on the stray-press guard.
    static AlertView *make(bool guarded)
    {
        auto *alert = new AlertView(QStringLiteral("发票领取申请成功"), QStringLiteral("验证码：<1234>"), QString(),
                                    {QStringLiteral("好的知道了")});
        alert->setGuardsStrayPresses(guarded);
        return alert;
    }

    // Where the alert's button sits once it has come in.
    QPoint buttonPlace()
    {
        // A probe alert is brought fully in so the button's final place can be read. It is then
        // dismissed and its animation run out, so no alert is left when the measured one shows.
        AlertView *probe = make(false);
        probe->show();
        time.advance(PopupOverlay::kAnimationMs);
        QAbstractButton *button = probe->buttonAtIndex(0);
        // The place is mapped into window coordinates because the presses go to the window handle.
        const QPoint place = button->mapTo(window, button->rect().center());
        probe->dismissWithClickedButtonIndex(0);
        time.advance(PopupOverlay::kAnimationMs);
        return place;
    }

    struct PressCase
    {
        const char *name;
        int pressedAt; // ms after the alert was shown
        bool dismissed;
    };

    // Whether a press that begins `pressedAt` ms after an alert is shown
    // (before it when negative), released over its button at `releasedAt`,
    // dismisses it.
    bool pressDismisses(bool guarded, int pressedAt, int releasedAt)
    {
        const QPoint place = buttonPlace();
        QWindow *handle = window->windowHandle();
        QList<int> clicked;
        // The pointer becomes null if the alert frees itself after an answer; the checks below
        // allow for that.
        QPointer<AlertView> alert = make(guarded);
        alert->setClickedHandler([&clicked](int index) { clicked << index; });
        // The show time is set 100 ms ahead so that a negative pressedAt still lies ahead of now.
        // For example, -50 means advancing 50 ms, pressing, then advancing another 50 ms to the
        // show.
        const qint64 shownAt = time.elapsed() + 100;
        // until only moves the clock forward to `ms` after the show, so the steps must come in
        // increasing time order.
        const auto until = [&](qint64 ms) { time.advance(shownAt + ms - time.elapsed()); };
        const auto press = [&] { QTest::mousePress(handle, Qt::LeftButton, {}, place); };
        // A negative time means the press starts on the page, before the alert is shown.
        if (pressedAt < 0) {
            until(pressedAt);
            press();
        }
        until(0);
        alert->show();
        if (pressedAt >= 0) {
            until(pressedAt);
            press();
        }
        until(releasedAt);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, place);
        // Only an answer of exactly index 0 counts as a dismissal.
        const bool dismissed = clicked == QList<int>{0};
        // The alert must still be showing if and only if it was not dismissed; a freed alert
        // counts as not showing.
        EXPECT_EQ(alert && alert->isShowing(), !dismissed);
        if (alert) {
            // The handler is cleared before dismissing, so the lambda never appends to the local
            // list after this function returns.
            alert->setClickedHandler({});
            alert->dismissWithClickedButtonIndex(0);
        }
        time.advance(PopupOverlay::kAnimationMs);
        return dismissed;
    }
};

TEST_F(PopupsTest, ActionSheetNumbersDestructiveFirstThenOthersThenCancel)
{
    // The arguments are title, cancel, destructive (empty here) and others. The two others come
    // first, cancel comes last as index 2, and there is no destructive button, so that index is
    // -1.
    ActionSheet plain(QStringLiteral("选择来源"), QStringLiteral("取消"), QString(),
                      {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    EXPECT_EQ(plain.numberOfButtons(), 3);
    EXPECT_EQ(plain.buttonTitleAtIndex(0), QStringLiteral("拍照"));
    EXPECT_EQ(plain.buttonTitleAtIndex(1), QStringLiteral("从手机相册选择"));
    EXPECT_EQ(plain.cancelButtonIndex(), 2);
    EXPECT_EQ(plain.destructiveButtonIndex(), -1);
    EXPECT_EQ(plain.firstOtherButtonIndex(), 0);

    // With a destructive button, it takes index 0, the other button moves to 1, and cancel stays
    // last.
    ActionSheet destructive(QString(), QStringLiteral("取消"), QStringLiteral("删除"), {QStringLiteral("保存")});
    EXPECT_EQ(destructive.destructiveButtonIndex(), 0);
    EXPECT_EQ(destructive.firstOtherButtonIndex(), 1);
    EXPECT_EQ(destructive.cancelButtonIndex(), 2);
}

TEST_F(PopupsTest, ActionSheetReportsTheTappedIndexAtOnceThenSlidesAwayAndFreesItself)
{
    QList<int> clicked;
    QPointer<ActionSheet> sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    sheet->setClickedHandler([&](int index) { clicked << index; });
    sheet->showInView(page);
    time.advance(PopupOverlay::kAnimationMs);
    EXPECT_EQ(sheet->parentWidget(), window) << "it covers the whole window, tab bar included";
    // The +1 is needed because QRect's bottom() is inclusive, so the panel ends kMargin above the
    // window's bottom edge.
    EXPECT_EQ(sheet->panel()->geometry().bottom() + 1, window->height() - ActionSheet::kMargin);

    QTest::mouseClick(sheet->buttonAtIndex(1), Qt::LeftButton);
    EXPECT_EQ(clicked, QList<int>{1});
    // The sheet has already answered, so a second tap adds nothing.
    QTest::mouseClick(sheet->buttonAtIndex(0), Qt::LeftButton);
    EXPECT_EQ(clicked, QList<int>{1}) << "one answer per sheet";
    time.advance(PopupOverlay::kAnimationMs);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(PopupsTest, ATapOutsideTheSheetIsTheCancelButton)
{
    QList<int> clicked;
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("拍照")});
    sheet->setClickedHandler([&](int index) { clicked << index; });
    sheet->showInView(page);
    time.advance(PopupOverlay::kAnimationMs);
    // The point (20, 100) lies outside the panel. With one other button, cancel is index 1.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_EQ(clicked, QList<int>{1});
}

TEST_F(PopupsTest, AlertViewCancelIsZeroOthersFollowAndStackedCancelSitsLast)
{
    QList<int> clicked;
    QPointer<AlertView> alert = new AlertView(QStringLiteral("您要注销登录"), QString(), QStringLiteral("取消"),
                                              {QStringLiteral("退出")});
    alert->setClickedHandler([&](int index) { clicked << index; });
    alert->show();
    time.advance(PopupOverlay::kAnimationMs);
    // Unlike the sheet, an alert puts cancel at index 0 and the other buttons after it.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    QAbstractButton *cancel = alert->buttonAtIndex(0);
    QAbstractButton *quit = alert->buttonAtIndex(1);
    EXPECT_EQ(cancel->y(), quit->y()) << "two buttons side by side";
    EXPECT_LT(cancel->x(), quit->x());
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(clicked, QList<int>{1});
    time.advance(PopupOverlay::kAnimationMs);
    EXPECT_TRUE(alert.isNull());

    // With three buttons they are stacked, and cancel (index 0) sits below both others.
    AlertView three(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("取消"), {QStringLiteral("a"), QStringLiteral("b")});
    three.showInView(page);
    time.advance(PopupOverlay::kAnimationMs);
    EXPECT_GT(three.buttonAtIndex(0)->y(), three.buttonAtIndex(2)->y());
    EXPECT_LT(three.buttonAtIndex(1)->y(), three.buttonAtIndex(2)->y());
}

TEST_F(PopupsTest, AlertTextBreaksAWordTooLongForALineAndKeepsEveryOtherWordWhole)
{
    QFont face;
    face.setPixelSize(13);
    const QFontMetrics metrics(face);
    const QString code = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90");
    // This precondition makes sure the bracketed code is wider than a line, so it must be broken.
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("<%1>").arg(code)), AlertView::kTextWidth)
        << "the code alone is wider than a line";
    const struct
    {
        const char *name;
        QString message;
    } cases[] = {
        {"a verification code",
         QStringLiteral("请凭借此信息到dodi上海任一网点领取发票。订单号（后六位）：<087602>，验证码：<%1>。").arg(code)},
        {"plain words", QStringLiteral("please take this verification code to any service point of ours in Shanghai")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlertView alert(QStringLiteral("发票领取申请成功"), c.message, QString(), {QStringLiteral("好的知道了")});
        const QStringList lines = alert.messageLines();
        EXPECT_GT(lines.size(), 1);
        // The joined lines must equal the message, so wrapping only splits the text and drops
        // nothing.
        EXPECT_EQ(lines.join(QString()), c.message) << "nothing of it is lost";
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), AlertView::kTextWidth) << line.toStdString();
    }
    // Words that fit a line are never cut.
    AlertView words(QString(), cases[1].message, QString(), {QStringLiteral("好")});
    // In the plain message every word on a line must be one of the original words, never a
    // fragment.
    for (const QString &line : words.messageLines())
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(cases[1].message.split(QLatin1Char(' ')).contains(word)) << word.toStdString();
}

// A code too long for one line is broken into even pieces: its last digit
// never wraps alone onto a line of its own ("… / 1>。"); a code that fits a
// line stays whole on one.
TEST_F(PopupsTest, ACodeTooLongForALineBreaksIntoEvenPieces)
{
    // The codes are 32, 30, 64 and 12 characters long. Only the last is short enough to stay
    // whole.
    const QString codes[] = {QStringLiteral("3F9A0C1E77B2D4861A2B3C4D5E6F7081"), QStringLiteral("3F9A0C1E77B2D4861A2B3C4D5E6F70"),
                             QStringLiteral("3F9A0C1E77B2D4861A2B3C4D5E6F7081") + QStringLiteral("3F9A0C1E77B2D4861A2B3C4D5E6F7081"),
                             QStringLiteral("3F9A0C1E77B2")};
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        const QString message =
            QStringLiteral("请凭借此信息到dodi上海任一网点领取发票。订单号（后六位）：<087602>，验证码：<%1>。").arg(code);
        AlertView alert(QStringLiteral("发票领取申请成功"), message, QString(), {QStringLiteral("好的知道了")});
        const QStringList lines = alert.messageLines();
        EXPECT_EQ(lines.join(QString()), message) << "nothing of it is lost";
        // How much of the code each line holds.
        QList<int> pieces;
        // `at` marks where the code starts and `start` walks through the line starts. Each line's
        // overlap with the code's span is recorded when it is not empty.
        qsizetype at = message.indexOf(code);
        qsizetype start = 0;
        for (const QString &line : lines) {
            const qsizetype from = std::max(start, at);
            const qsizetype to = std::min(start + line.size(), at + code.size());
            if (to > from)
                pieces.append(int(to - from));
            start += line.size();
        }
        ASSERT_FALSE(pieces.isEmpty());
        if (code.size() <= 12) {
            EXPECT_EQ(pieces.size(), 1) << "a short code stays whole";
            continue;
        }
        const int shortest = *std::min_element(pieces.cbegin(), pieces.cend());
        const int longest = *std::max_element(pieces.cbegin(), pieces.cend());
        // The shortest piece must be at least half the longest. For example, a 32-character code
        // split 16/16 passes, while 31/1 fails because 1 × 2 < 31.
        EXPECT_GE(shortest * 2, longest) << lines.join(QStringLiteral(" / ")).toStdString();
    }
}

// The second tap of a double tap that brought an alert up lands where its
// button comes: the button takes no press that began before the alert had
// come in, whether the press began on the page below or on the alert coming in.
TEST_F(PopupsTest, AnAlertsButtonTakesNoPressThatBeganBeforeTheAlertHadComeIn)
{
    const PressCase cases[] = {
        {"pressed on the page below before the alert shows", -50, false},
        {"pressed while the alert comes in", PopupOverlay::kAnimationMs - 50, false},
        {"pressed once the alert is in", PopupOverlay::kAnimationMs + 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // These alerts are unguarded, and every release comes 50 ms after the coming-in ends.
        EXPECT_EQ(pressDismisses(false, c.pressedAt, PopupOverlay::kAnimationMs + 50), c.dismissed);
    }
}

// An alert whose answer must not be lost to a stray tap (an invoice code the
// platform issues once) takes no press that begins soon after it is shown,
// even once it has come in: a second tap about 0.4 s after the first.
TEST_F(PopupsTest, AGuardedAlertTakesNoPressThatBeganSoonAfterItWasShown)
{
    // The guard lasts longer than the animation, so there is a span when the alert is fully in but
    // still refuses presses.
    static_assert(PopupOverlay::kStrayPressMs > PopupOverlay::kAnimationMs);
    const PressCase cases[] = {
        {"pressed before the alert shows", -50, false},
        {"pressed while the alert comes in", PopupOverlay::kAnimationMs - 50, false},
        {"pressed once the alert is in, soon after", PopupOverlay::kAnimationMs + 10, false},
        {"pressed just before the guard ends", PopupOverlay::kStrayPressMs - 10, false},
        {"pressed after the guard", PopupOverlay::kStrayPressMs + 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every release comes 50 ms after the guard ends, so only the press start decides the
        // outcome.
        EXPECT_EQ(pressDismisses(true, c.pressedAt, PopupOverlay::kStrayPressMs + 50), c.dismissed);
    }
}
