/*
 * Checks the animated pieces under the fixture's controlled clock. TextFlowView centres text that
 * fits and otherwise scrolls it leftward with copies 50 points apart. GPLoadingButton squares
 * itself and shows a ring of fading dots on a tap until stopped. GPLoadingView fills its arc over
 * a number of ticks, then spins, then fades on stop. Each test advances `time` by multiples of the
 * widgets' tick constants to land just before a change or right on it.
 */
#include "ui/GPLoadingButton.h"
#include "ui/GPLoadingView.h"

#include <QGraphicsEffect>
#include "tests/support/PieceFixture.h"
#include "ui/TextFlowView.h"

#include <QTest>

using LoadingWidgetsTest = PieceFixture;

TEST_F(LoadingWidgetsTest, TextThatFitsStandsStillCentred)
{
    // A throwaway view measures the text, so the real view can be made 20 points wider than the
    // text.
    TextFlowView probe(QRect(0, 0, 10, 30), QStringLiteral("Pacelet"));
    const qreal textWidth = probe.textSize().width();
    TextFlowView view(QRect(0, 0, int(textWidth) + 20, 30), QStringLiteral("Pacelet"), page);
    EXPECT_FALSE(view.needFlow());
    EXPECT_FALSE(view.isRunning());
    const QList<QRectF> rects = view.textRects(QRectF(view.rect()));
    ASSERT_EQ(rects.size(), 1);
    // Centred, the spare width splits evenly, about 10 points on each side.
    EXPECT_DOUBLE_EQ(rects.first().x(), (view.width() - textWidth) / 2);
    time.advance(1000);
    EXPECT_EQ(view.xOffset(), 0);
}

TEST_F(LoadingWidgetsTest, WideTextScrollsOnePointPerTickAndWrapsFiftyPointsBehind)
{
    TextFlowView view(QRect(0, 0, 100, 30), QStringLiteral("迅鹿手环已连接，正在同步今天的步数"), page);
    ASSERT_TRUE(view.needFlow());
    const qreal w = view.textSize().width();
    ASSERT_GT(w, 100);

    time.advance(TextFlowView::kTickMs * 10);
    // Ten ticks move the text ten points left.
    EXPECT_EQ(view.xOffset(), -10);
    // Copies follow each other 50 points apart across the view.
    const QList<QRectF> rects = view.textRects(QRectF(view.rect()));
    ASSERT_GE(rects.size(), 1);
    EXPECT_EQ(rects.first().x(), -10);
    if (rects.size() > 1) {
        EXPECT_DOUBLE_EQ(rects.at(1).x(), -10 + w + 50);
    }

    // The wrap comes after about w ticks. Advancing to one tick short of that still leaves the
    // first copy partly in view.
    const int ticksToWrap = int(std::ceil(w));
    time.advance(qint64(TextFlowView::kTickMs) * (ticksToWrap - 11));
    EXPECT_GT(view.xOffset() + w, 0);
    const qreal before = view.xOffset() - 1;
    time.advance(TextFlowView::kTickMs);
    // At the wrap the offset jumps forward by the text width plus the 50-point gap. With w = 230,
    // the next step from -229 would give -230, which becomes 50.
    EXPECT_DOUBLE_EQ(view.xOffset(), before + w + 50);

    view.cancelRun();
    const qreal stopped = view.xOffset();
    time.advance(1000);
    EXPECT_EQ(view.xOffset(), stopped);
}

TEST_F(LoadingWidgetsTest, LoadingButtonStartsItsDotsOnceAndTakesTapsAgainAfterStop)
{
    GPLoadingButton button(QRect(20, 20, 80, 30), page);
    // The height is taken from the 80-point width.
    EXPECT_EQ(button.height(), 80) << "the button is made square";
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(button.activityViewArray().size(), GPLoadingButton::kDotCount);
    EXPECT_DOUBLE_EQ(button.activityViewArray().first().alpha, 1 / 1.5);
    EXPECT_DOUBLE_EQ(button.activityViewArray().last().alpha, 1 / 899.5);
    // A second tap while the dots run adds no more dots.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.activityViewArray().size(), GPLoadingButton::kDotCount);

    // Each dot trails the one before it by 4 degrees at the start of a cycle.
    const QPointF first = button.dotCenter(0, 0);
    // At phase 0 the first dot sits at the top centre: x is half of 80, and y is 4 points below
    // the top edge.
    EXPECT_NEAR(first.x(), 40, 1e-9);
    EXPECT_NEAR(first.y(), 4, 1e-9) << "the first dot starts at the top";

    button.stopActivity();
    EXPECT_TRUE(button.activityViewArray().isEmpty());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.activityViewArray().size(), GPLoadingButton::kDotCount);
}

TEST_F(LoadingWidgetsTest, LoadingViewFillsInThirtyFourTicksThenSpinsUntilStopped)
{
    GPLoadingView view(page);
    view.setGeometry(0, 0, 60, 60);
    // Stopping a view that never started leaves it idle with an empty arc.
    view.stopAnimation();
    time.advance(400);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_FALSE(view.isSpinning());
    EXPECT_EQ(view.anglePer(), 0);

    view.startAnimation();
    // 33 ticks leave the arc short of full. The 34th tick completes it and starts the spin.
    time.advance(GPLoadingView::kFillTickMs * 33);
    EXPECT_LT(view.anglePer(), 1);
    EXPECT_FALSE(view.isSpinning());
    time.advance(GPLoadingView::kFillTickMs);
    EXPECT_EQ(view.anglePer(), 1);
    EXPECT_TRUE(view.isSpinning());
    time.advance(250);
    // A quarter turn in 250 ms is about one turn a second.
    EXPECT_NEAR(view.spinAngle(), M_PI / 2, 0.05);

    view.stopAnimation();
    EXPECT_FALSE(view.isAnimating());
    // Once the fade is over, the spin has ended and the arc is empty.
    time.advance(GPLoadingView::kFadeMs);
    EXPECT_FALSE(view.isSpinning());
    EXPECT_EQ(view.anglePer(), 0);
}

TEST_F(LoadingWidgetsTest, RestartingWhileRunningCancelsTheFadeOfTheStop)
{
    GPLoadingView view(page);
    view.setGeometry(0, 0, 60, 60);
    view.startAnimation();
    // 40 ticks pass the 34 needed to fill the arc, so the view is spinning.
    time.advance(GPLoadingView::kFillTickMs * 40);
    ASSERT_TRUE(view.isSpinning());

    view.startAnimation(); // stops (which starts the fade) and starts afresh
    time.advance(GPLoadingView::kFadeMs / 2);
    EXPECT_EQ(view.graphicsEffect()->property("opacity").toDouble(), 1.0) << "the fade was cancelled";
    const double filled = view.anglePer();
    time.advance(GPLoadingView::kFadeMs);
    EXPECT_GT(view.anglePer(), filled) << "the old fade's end must not empty the new fill";
}
