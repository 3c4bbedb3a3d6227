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
        return QRectF((page->width() - 245) / 2.0, (page->height() - 160) / 2.0, 245, 160);
    }

    QStringList journal;
};

} // namespace

TEST_F(DXAlertViewTest, TwoButtonAndOneButtonLayouts)
{
    const DXAlertView::Layout two = DXAlertView::layout(true);
    EXPECT_EQ(two.title, QRectF(0, 15, 245, 25));
    EXPECT_EQ(two.content, QRectF(8, 40, 229, 60));
    EXPECT_EQ(two.leftButton, QRectF(10.5, 110, 107, 40));
    EXPECT_EQ(two.rightButton, QRectF(127.5, 110, 107, 40));
    EXPECT_EQ(two.closeButton, QRectF(213, 0, 32, 32));
    const DXAlertView::Layout one = DXAlertView::layout(false);
    EXPECT_EQ(one.rightButton, QRectF(42.5, 110, 160, 40));
    EXPECT_TRUE(one.leftButton.isEmpty());

    DXAlertView alone(QStringLiteral("t"), QStringLiteral("c"), QString(), QStringLiteral("好"));
    EXPECT_EQ(alone.leftBtn(), nullptr);
    EXPECT_EQ(alone.rightBtn()->text(), QStringLiteral("好"));
    EXPECT_NEAR(alone.rightBtn()->x(), 42.5, 0.5);
    EXPECT_EQ(alone.rightBtn()->width(), 160);
    EXPECT_EQ(alone.closeBtn()->geometry(), QRect(213, 0, 32, 32));
    EXPECT_EQ(alone.size(), QSize(245, 160));
}

TEST_F(DXAlertViewTest, DropsInTurnedFromAboveOverADimmedPageAndEndsCentredUpright)
{
    QPointer<DXAlertView> alert = new DXAlertView(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("l"),
                                                  QStringLiteral("r"));
    alert->show();
    EXPECT_EQ(alert->parentWidget(), page);
    EXPECT_EQ(alert->alertFrame(), QRectF((page->width() - 245) / 2.0, -190, 245, 160));
    EXPECT_DOUBLE_EQ(alert->rotation(), -0.159155);
    ASSERT_NE(alert->backImageView(), nullptr);
    EXPECT_EQ(alert->backImageView()->geometry(), page->rect());
    EXPECT_TRUE(alert->backImageView()->isVisible());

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
    EXPECT_EQ(journal, (QStringList{"dismiss", "left"})) << "both blocks run within the tap";
    EXPECT_TRUE(dimming.isNull()) << "the dimming goes at once";
    ASSERT_TRUE(alert);

    time.advance(DXAlertView::kAnimationMs - 10);
    EXPECT_LT(alert->rotation(), 0);
    time.advance(10);
    EXPECT_TRUE(alert.isNull()) << "it leaves the page when the fall ends";
}

TEST_F(DXAlertViewTest, RightAndCloseButtonsLeaveTiltingRightAndCloseRunsOnlyTheDismissBlock)
{
    for (const char *button : {"rightBtn", "closeBtn"}) {
        SCOPED_TRACE(button);
        journal.clear();
        QPointer<DXAlertView> alert = showTwoButtons();
        QTest::mouseClick(alert->findChild<QAbstractButton *>(button), Qt::LeftButton);
        time.advance(DXAlertView::kAnimationMs / 2);
        EXPECT_GT(alert->rotation(), 0);
        EXPECT_GT(alert->alertFrame().y(), centred().y());
        time.advance(DXAlertView::kAnimationMs);
        EXPECT_TRUE(alert.isNull());
        const QStringList expected = QString(button) == "rightBtn" ? QStringList{"dismiss", "right"} : QStringList{"dismiss"};
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(DXAlertViewTest, OneButtonAlertWithoutBlocksLeavesTiltingRight)
{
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
    EXPECT_EQ(DXAlertView::appRootViewController(), presented);
    EXPECT_EQ(alert->parentWidget(), presented);
    EXPECT_EQ(alert->backImageView()->parentWidget(), presented);
}
