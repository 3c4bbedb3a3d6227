/*
 * Drives DXAlertView on the piece fixture's page under its controlled clock. It covers the layout
 * for one or two buttons, the drop from above the page, the order in which the left, right and
 * dismiss blocks run, the direction of the tilt on exit, and the page the alert joins when another
 * page is presented. The fixture's `time` steps the animations, so each check reads the alert
 * either mid-flight or after kAnimationMs. QPointer handles show when the alert has deleted
 * itself.
 */
#include "tests/support/PieceFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/DXAlertView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

class DXAlertViewTest : public PieceFixture
{
protected:
    // Builds a two-button alert whose blocks log their names into journal. It then shows the alert
    // and runs the whole entry animation, so callers start from a centred, upright alert.
    QPointer<DXAlertView> showTwoButtons()
    {
        auto *alert = new DXAlertView(QStringLiteral("发现新固件"), QStringLiteral("是否升级?"), QStringLiteral("忽略"),
                                      QStringLiteral("打开升级"));
        alert->setLeftBlock([this] { journal << "left"; });
        alert->setRightBlock([this] { journal << "right"; });
        alert->setDismissBlock([this] { journal << "dismiss"; });
        alert->show();
        time.advance(DXAlertView::kAnimationMs);
        return alert;
    }

    QRectF centred() const
    {
        // The resting frame is a 245 x 160 box centred on the page. For a page 375 points wide, x
        // is (375 - 245) / 2 = 65.
        return QRectF((page->width() - 245) / 2.0, (page->height() - 160) / 2.0, 245, 160);
    }

    // Names of the blocks in the order they ran.
    QStringList journal;
};

} // namespace

TEST_F(DXAlertViewTest, TwoButtonsShareTheRowAndALoneButtonIsCentred)
{
    DXAlertView two(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("l"), QStringLiteral("r"));
    const QRect left = two.leftBtn()->geometry();
    const QRect right = two.rightBtn()->geometry();
    EXPECT_EQ(left.size(), right.size());
    EXPECT_EQ(left.y(), right.y());
    EXPECT_LT(left.right(), right.left()) << "side by side";
    EXPECT_NEAR(left.left(), two.width() - 1 - right.right(), 1) << "as far from either edge";
    EXPECT_EQ(two.closeBtn()->geometry().topRight(), QPoint(two.width() - 1, 0));

    DXAlertView alone(QStringLiteral("t"), QStringLiteral("c"), QString(), QStringLiteral("好"));
    EXPECT_EQ(alone.leftBtn(), nullptr);
    EXPECT_EQ(alone.rightBtn()->text(), QStringLiteral("好"));
    EXPECT_NEAR(alone.rightBtn()->geometry().center().x(), alone.width() / 2.0, 1);
    EXPECT_GT(alone.rightBtn()->width(), right.width()) << "the one button is wider";
    EXPECT_EQ(alone.size(), two.size());
}

TEST_F(DXAlertViewTest, DropsInTurnedFromAboveOverADimmedPageAndEndsCentredUpright)
{
    QPointer<DXAlertView> alert = new DXAlertView(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("l"),
                                                  QStringLiteral("r"));
    alert->show();
    EXPECT_EQ(alert->parentWidget(), page);
    // Before any time passes, the box sits at y = -190, which is 30 more than its height of 160,
    // so it starts out of sight. It is also turned slightly the negative way.
    EXPECT_EQ(alert->alertFrame(), QRectF((page->width() - 245) / 2.0, -190, 245, 160));
    EXPECT_DOUBLE_EQ(alert->rotation(), -0.159155);
    ASSERT_NE(alert->backImageView(), nullptr);
    EXPECT_EQ(alert->backImageView()->geometry(), page->rect());
    EXPECT_TRUE(alert->backImageView()->isVisible());

    // After 175 ms the box has moved down but has not yet reached the centre, and it is still
    // turned.
    time.advance(175);
    EXPECT_GT(alert->alertFrame().y(), -190);
    EXPECT_LT(alert->alertFrame().y(), centred().y());
    EXPECT_LT(alert->rotation(), 0);
    EXPECT_FALSE(alert->isVisible()) << "while turned, its snapshot stands in";

    time.advance(175);
    EXPECT_EQ(alert->alertFrame(), centred());
    EXPECT_EQ(alert->rotation(), 0);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->geometry(), centred().toRect());
}

TEST_F(DXAlertViewTest, LeftButtonRunsTheDismissBlockFirstAndLeavesTiltingLeft)
{
    QPointer<DXAlertView> alert = showTwoButtons();
    QPointer<QWidget> dimming = alert->backImageView();
    QTest::mouseClick(alert->leftBtn(), Qt::LeftButton);
    // The dismiss block runs before the left block, and both run inside the click itself.
    EXPECT_EQ(journal, (QStringList{"dismiss", "left"})) << "both blocks run within the tap";
    EXPECT_TRUE(dimming.isNull()) << "the dimming goes at once";
    ASSERT_TRUE(alert);

    // Just before kAnimationMs ends, the alert still exists and tilts left (negative rotation).
    // The last 10 ms finish the fall and delete it.
    time.advance(DXAlertView::kAnimationMs - 10);
    EXPECT_LT(alert->rotation(), 0);
    time.advance(10);
    EXPECT_TRUE(alert.isNull()) << "it leaves the page when the fall ends";
}

TEST_F(DXAlertViewTest, RightAndCloseButtonsLeaveTiltingRightAndCloseRunsOnlyTheDismissBlock)
{
    // Both buttons leave the same way. Only the blocks logged differ, and they are checked after
    // the alert is gone.
    for (const char *button : {"rightBtn", "closeBtn"}) {
        SCOPED_TRACE(button);
        journal.clear();
        QPointer<DXAlertView> alert = showTwoButtons();
        QTest::mouseClick(alert->findChild<QAbstractButton *>(button), Qt::LeftButton);
        time.advance(DXAlertView::kAnimationMs / 2);
        EXPECT_GT(alert->rotation(), 0);
        // On the way out the box falls below its centred position while tilting right.
        EXPECT_GT(alert->alertFrame().y(), centred().y());
        time.advance(DXAlertView::kAnimationMs);
        EXPECT_TRUE(alert.isNull());
        const QStringList expected = QString(button) == "rightBtn" ? QStringList{"dismiss", "right"} : QStringList{"dismiss"};
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(DXAlertViewTest, OneButtonAlertWithoutBlocksLeavesTiltingRight)
{
    // An empty left title leaves a single right button. No blocks are set, so the tap has to work
    // without any.
    QPointer<DXAlertView> alert = new DXAlertView(QStringLiteral("t"), QStringLiteral("c"), QString(), QStringLiteral("r"));
    alert->show();
    time.advance(DXAlertView::kAnimationMs);
    QTest::mouseClick(alert->rightBtn(), Qt::LeftButton);
    time.advance(DXAlertView::kAnimationMs / 2);
    EXPECT_GT(alert->rotation(), 0);
    time.advance(DXAlertView::kAnimationMs);
    EXPECT_TRUE(alert.isNull());
}

TEST_F(DXAlertViewTest, ComesUpOverAPresentedPage)
{
    auto *presented = new ViewController;
    page->presentViewController(presented, false);
    QPointer<DXAlertView> alert = showTwoButtons();
    // The root the alert looks up is the presented page, not the page that presented it. Both the
    // alert and its dimming view are parented there.
    EXPECT_EQ(DXAlertView::appRootViewController(), presented);
    EXPECT_EQ(alert->parentWidget(), presented);
    EXPECT_EQ(alert->backImageView()->parentWidget(), presented);
}
