/*
 * Tests WFTextView, the widget that lays out a moment's text, lights up a tapped link, flashes on
 * other taps and copies on a long press. The fixture makes each view inside a shown 375x667
 * window, and ManualTime keeps the flash and long-press timers from firing until a test advances
 * time. textView builds a view the way the moment cell does: links are matched on the drawn text,
 * then fold and drawing are switched on, and then both texts are set. The expected numbers rest on
 * two things: tenPoints gives every cluster a width of 10, and each line is 25 points tall.
 */
#include "circle/EmotionToken.h"
#include "circle/ILRegularExpressionManager.h"
#include "circle/YMTextData.h"
#include "circle/pages/WFHudView.h"
#include "circle/pages/WFTextView.h"
#include "platform/core/ManualTime.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ten points a cluster, so that a 100-point view holds ten per line.
qreal tenPoints(QStringView)
{
    return 10;
}

class WFTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is the parent of every view that textView makes, so those views are deleted
        // along with it.
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
    }

    // A view as the moment cell makes it: links, fold, drawing on, texts.
    WFTextView *textView(const QString &stored, bool fold = true, int width = 100)
    {
        // The drawn text has each emotion token replaced by one character. For example,
        // "a[em:12:]b 13812345678" becomes "a b 13812345678", so link ranges index the text as it
        // is laid out.
        const QString drawn = EmotionToken::drawnText(stored);
        auto *view = new WFTextView(QRect(20, 10, width, 300), window.get());
        view->setWidthMeasure(tenPoints);
        // Both matchers run over the same drawn text. A number inside a web address therefore lies
        // inside two ranges.
        QList<LinkRangeItem> links = ILRegularExpressionManager::matchMobileLink(drawn);
        links.append(ILRegularExpressionManager::matchWebLink(drawn));
        view->setAttributedData(links);
        view->setIsFold(fold);
        view->setIsDraw(true);
        view->setOldStringAndNewString(stored, drawn);
        view->show();
        return view;
    }

    static QPoint onLine(int line, int x) { return QPoint(x, line * 25 + 8); }

    // Collects the geometry of each selection view that currently highlights a link.
    static QList<QRect> highlights(WFTextView *view)
    {
        QList<QRect> rects;
        for (QWidget *v : view->selectionViews())
            rects << v->geometry();
        return rects;
    }

    ManualTime time;
    std::unique_ptr<QWidget> window;
};

TEST_F(WFTextViewTest, FoldedLinkIsHighlightedOnlyUpToTheTenthLineOnceDrawn)
{
    // The number starts at index 95, on the tenth line, and runs into the eleventh.
    WFTextView *view = textView(QString(95, u'x') + "13812345678" + QString(14, u'y'));
    // There are 95 + 11 + 14 = 120 clusters at ten per line, giving 12 lines. Folded, only ten
    // lines count, so the height is 10 x 25 = 250.
    EXPECT_EQ(view->getTextLines(), 12);
    EXPECT_EQ(view->getTextHeight(), 250);
    // grab paints the view. The fold limit of ten lines x ten clusters = 100 is only known once
    // the view has been drawn.
    view->grab();
    EXPECT_EQ(view->limitCharIndex(), 100);

    QSignalSpy clicks(view, &WFTextView::clickWFCoretext);
    QTest::mouseClick(view, Qt::LeftButton, {}, onLine(9, 72));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), "13812345678");
    EXPECT_EQ(clicks[0][1].toLongLong(), -1);
    // The highlight stops at the limit: indices 95..99 span x 50..100 at y 9 x 25 = 225. The
    // height is taken from the view itself and checked on the next line.
    EXPECT_EQ(highlights(view), QList<QRect>({QRect(50, 225, 50, highlights(view).value(0).height())}));
    EXPECT_GE(highlights(view).value(0).height(), 17);

    time.advance(WFTextView::kFlashMs);
    EXPECT_TRUE(view->selectionViews().isEmpty());

    // Unfolded, the whole link lights up across both lines.
    view->setIsFold(false);
    QTest::mouseClick(view, Qt::LeftButton, {}, onLine(10, 30));
    ASSERT_EQ(highlights(view).size(), 2);
    EXPECT_EQ(highlights(view)[1].left(), 0);
    EXPECT_EQ(highlights(view)[1].width(), 60);
}

TEST_F(WFTextViewTest, TapsMeetLinksByTheLineBreakersOffsets)
{
    struct Case
    {
        const char *what;
        QString text;
        QPoint at;
        QString reported; // empty: the whole text flashes
    };
    const QList<Case> cases = {
        {"just right of a link's last character", "13812345678 abc", onLine(1, 13), "13812345678"},
        {"right of the line's width", "13812345678 abc", onLine(1, 60), ""},
        {"a number inside a web address", "http://a.cn/13812345678", onLine(1, 50), "13812345678"},
        {"the web address around it", "http://a.cn/13812345678", onLine(0, 30), "http://a.cn/13812345678"},
        {"after emotions", "[em:1:][em:2:]13812345678", onLine(0, 60), "13812345678"},
        {"an empty text", "", onLine(0, 10), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WFTextView *view = textView(c.text);
        QSignalSpy clicks(view, &WFTextView::clickWFCoretext);
        QTest::mouseClick(view, Qt::LeftButton, {}, c.at);
        ASSERT_EQ(clicks.size(), 1);
        EXPECT_EQ(clicks[0][0].toString(), c.reported);
        // The flash overlay is recognised by its tag property. It must appear exactly when no link
        // was reported.
        QWidget *flash = nullptr;
        for (QWidget *child : view->findChildren<QWidget *>())
            if (child->property("tag").toInt() == WFTextView::kOverlayTag)
                flash = child;
        EXPECT_EQ(flash != nullptr, c.reported.isEmpty());
        EXPECT_EQ(view->selectionViews().isEmpty(), c.reported.isEmpty());
        time.advance(WFTextView::kFlashMs);
        // Runs the deleteLater deletions that are pending, so that the next case starts without
        // this case's widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view->selectionViews().isEmpty());
        delete view;
    }
}

TEST_F(WFTextViewTest, NoFlashWhenTheWholeTextIsNotClickable)
{
    WFTextView *view = textView("plain");
    // With whole-text clicks turned off, a tap outside every link emits nothing and adds no child
    // widget.
    view->setCanClickAll(false);
    QSignalSpy clicks(view, &WFTextView::clickWFCoretext);
    QTest::mouseClick(view, Qt::LeftButton, {}, onLine(0, 10));
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(view->findChildren<QWidget *>().isEmpty());
}

TEST_F(WFTextViewTest, LongPressFlashesOrHighlightsAndCopiesOnRelease)
{
    for (const bool onLink : {false, true}) {
        SCOPED_TRACE(onLink ? "on a link" : "outside the links");
        WFTextView *view = textView("call 13812345678[em:3:] now");
        QSignalSpy clicks(view, &WFTextView::clickWFCoretext);
        QSignalSpy longClicks(view, &WFTextView::longClickWFCoretext);
        // In the drawn text "call 13812345678 now", the number spans indices 5..15. The point x 70
        // is index 7, and x 10 is index 1.
        const QPoint at = onLink ? onLine(0, 70) : onLine(0, 10);
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        time.advance(WFTextView::kLongPressMs);
        // A long press on a link emits a plain click and highlights the link. Anywhere else it
        // emits a long click and shows the overlay.
        EXPECT_EQ(clicks.size(), onLink ? 1 : 0);
        EXPECT_EQ(longClicks.size(), onLink ? 0 : 1);
        EXPECT_EQ(view->overlay() != nullptr, !onLink);
        EXPECT_EQ(view->selectionViews().isEmpty(), !onLink);

        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        EXPECT_EQ(view->overlay(), nullptr);
        // The clipboard receives the stored text with its emotion token, not the drawn text.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "call 13812345678[em:3:] now");
        // The hud is parented to the window, not to the view.
        WFHudView *hud = window->findChild<WFHudView *>();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->msg(), "复制成功");
        time.advance(WFHudView::kTotalDurationMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->findChild<WFHudView *>(), nullptr);
        EXPECT_TRUE(view->selectionViews().isEmpty());
        delete view;
    }
}

TEST_F(WFTextViewTest, LinksTakeTheLinkColourAndEmotionsTheirPicture)
{
    WFTextView *view = textView("a[em:12:]b 13812345678");
    EXPECT_EQ(view->newString(), "a b 13812345678");
    EXPECT_EQ(view->emotionNames(), QStringList({"12"}));
    EXPECT_EQ(view->colorAt(0), QColor(Qt::black));
    // Index 4 is the first digit of the number in the drawn text.
    EXPECT_EQ(view->colorAt(4), QColor(Qt::blue));
    EXPECT_EQ(WFTextView::getEmotionForKey("12"), "12.png");
}

TEST_F(WFTextViewTest, MeasuresAsTheLayoutModelDoes)
{
    // Laid out 100 wide, the 103 x's take 11 lines. After the newline, the token and the 11 digits
    // make 12 clusters, which take 2 more lines: 13 lines in all.
    const QString text = QString(103, u'x') + "\n[em:1:]13812345678";
    WFMessageBody body;
    body.posterContent = text;
    YMTextData data;
    data.setMessageBody(body);
    // The model is asked at width 140 while the view is 100 wide. The test requires both to give
    // equal heights.
    const qreal folded = data.calculateShuoshuoHeightWithWidth(140, false, tenPoints);
    const qreal unfolded = data.calculateShuoshuoHeightWithWidth(140, true, tenPoints);
    WFTextView *view = textView(text);
    EXPECT_EQ(view->getTextHeight(), folded);
    view->setIsFold(false);
    EXPECT_EQ(view->getTextHeight(), unfolded);
    EXPECT_EQ(unfolded, 13 * 25);
}

} // namespace
