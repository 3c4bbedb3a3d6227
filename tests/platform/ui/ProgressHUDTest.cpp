#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "tests/support/PieceFixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class ProgressHUDTest : public PieceFixture
{
protected:
    // A tap where the window's hit test puts it: on the topmost widget under
    // the point that takes touches.
    void tapWindowAt(const QPoint &point)
    {
        QWidget *target = window->childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
    }
};

} // namespace

TEST_F(ProgressHUDTest, OneHUDPerWindowTheLaterCallReplacesTheEarlier)
{
    ProgressHUD::showWithStatus(QStringLiteral("正在读取信息\n请将手环靠近手机"));
    ProgressHUD *hud = ProgressHUD::current();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->mode(), ProgressHUD::Activity);

    // Another page's call takes over the same HUD.
    ProgressHUD::showErrorWithStatus(QStringLiteral("设置超时"));
    EXPECT_EQ(ProgressHUD::current(), hud);
    EXPECT_EQ(window->findChildren<ProgressHUD *>().size(), 1);
    EXPECT_EQ(hud->mode(), ProgressHUD::Error);
    EXPECT_EQ(hud->status(), QStringLiteral("设置超时"));

    ProgressHUD::showProgress(1.7f, QStringLiteral("更新固件中 100.0%"));
    EXPECT_EQ(hud->mode(), ProgressHUD::Progress);
    EXPECT_EQ(hud->progress(), 1.0f);

    ProgressHUD::dismiss();
    time.advance(ProgressHUD::kFadeMs);
    EXPECT_EQ(ProgressHUD::current(), nullptr);
}

TEST_F(ProgressHUDTest, SuccessAndErrorGoAwayByThemselvesTheOthersStay)
{
    ProgressHUD::showWithStatus(QStringLiteral("设置中"));
    time.advance(10000);
    ASSERT_NE(ProgressHUD::current(), nullptr);

    const QString status = QStringLiteral("设置成功");
    ProgressHUD::showSuccessWithStatus(status);
    const int stays = ProgressHUD::displayDurationMs(status);
    EXPECT_EQ(stays, 1000);
    time.advance(stays - 1);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_FALSE(ProgressHUD::current()->isDismissing());
    time.advance(1 + ProgressHUD::kFadeMs);
    EXPECT_EQ(ProgressHUD::current(), nullptr);

    // A new call during the fade-out brings the HUD back for good.
    ProgressHUD::showErrorWithStatus(QStringLiteral("登录错误"));
    time.advance(ProgressHUD::displayDurationMs(QStringLiteral("登录错误")) + 50);
    ProgressHUD::showWithStatus(QStringLiteral("loading"));
    time.advance(5000);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Activity);
}

TEST_F(ProgressHUDTest, LongerTextsStayLongerWithinOneToFiveSeconds)
{
    EXPECT_EQ(ProgressHUD::displayDurationMs(QString()), 1000);
    EXPECT_EQ(ProgressHUD::displayDurationMs(QString(20, QLatin1Char('x'))), 1700);
    EXPECT_EQ(ProgressHUD::displayDurationMs(QString(500, QLatin1Char('x'))), 5000);
}

TEST_F(ProgressHUDTest, TouchesPassThroughUnlessTheCallHoldsThemBack)
{
    auto *button = new QPushButton(QStringLiteral("tap"), page);
    button->setGeometry(page->rect().center().x() - 40, page->rect().center().y() - 20, 80, 40);
    button->show();
    QSignalSpy taps(button, &QPushButton::clicked);

    const QPoint centre = button->mapTo(window, button->rect().center());
    ProgressHUD::showWithStatus(QStringLiteral("图片上传中..."));
    tapWindowAt(centre);
    EXPECT_EQ(taps.size(), 1);

    ProgressHUD::showWithStatus(QStringLiteral("图片上传中..."), ProgressHUD::Blocking);
    EXPECT_TRUE(ProgressHUD::current()->isBlockingTouches());
    tapWindowAt(centre);
    EXPECT_EQ(taps.size(), 1);
}

TEST_F(ProgressHUDTest, TheSharedLookIsKeptForEveryHUD)
{
    ProgressHUD::appearance().circleSize = 75;
    ProgressHUD::appearance().statusFont.setPixelSize(17);
    ProgressHUD::showProgress(0.5f, QStringLiteral("更新固件中 50.0%"));
    const QRectF box = ProgressHUD::current()->boxRect();
    EXPECT_GE(box.height(), 75 + 17 + 2 * 18);
    EXPECT_NEAR(box.center().x(), window->width() / 2.0, 0.5);
    EXPECT_NEAR(box.center().y(), window->height() / 2.0, 0.5);
}

TEST_F(ProgressHUDTest, AWaitingHUDGoesWithThePageThatShowedItAndAMarkStaysItsTime)
{
    auto *root = new ViewController;
    auto *stack = new NavigationController(root);
    auto *other = new ViewController;
    auto *tabs = new TabBarController;
    tabs->setViewControllers({stack, other});
    window->setRootViewController(tabs);
    ASSERT_TRUE(waitUntilAppeared(window));

    // A page reads from the band, and the user goes back before it answers.
    stack->pushViewController(new ViewController, false);
    ProgressHUD::showWithStatus(QStringLiteral("正在读取信息\n请将手环靠近手机"));
    stack->popToRootViewControllerAnimated(false);
    time.advance(ProgressHUD::kFadeMs);
    EXPECT_EQ(ProgressHUD::current(), nullptr);

    // The same for a tab left while its page waits.
    ProgressHUD::showText(QStringLiteral("loading"));
    tabs->setSelectedIndex(1);
    time.advance(ProgressHUD::kFadeMs);
    EXPECT_EQ(ProgressHUD::current(), nullptr);

    // A mark does not belong to a page: it stays its time.
    ProgressHUD::showWithStatus(QStringLiteral("设置中"));
    ProgressHUD::showSuccessWithStatus(QStringLiteral("设置成功"));
    tabs->setSelectedIndex(0);
    time.advance(ProgressHUD::displayDurationMs(QStringLiteral("设置成功")) - 1);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Success);
}

TEST_F(ProgressHUDTest, AMarkIsNotDismissedBeforeItsTimeAndALaterMarkWaitsForIt)
{
    const QString saved = QStringLiteral("设置成功");
    const QString late = QStringLiteral("设置超时");
    ProgressHUD::showSuccessWithStatus(saved);
    // The alarm list's re-read dismisses the HUD it showed.
    ProgressHUD::dismiss();
    time.advance(ProgressHUD::kFadeMs + 10);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_FALSE(ProgressHUD::current()->isDismissing());

    ProgressHUD::showErrorWithStatus(late);
    EXPECT_EQ(ProgressHUD::current()->status(), saved);
    time.advance(ProgressHUD::displayDurationMs(saved) - ProgressHUD::kFadeMs - 10);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Error);
    EXPECT_EQ(ProgressHUD::current()->status(), late);
    time.advance(ProgressHUD::displayDurationMs(late) - 1);
    EXPECT_FALSE(ProgressHUD::current()->isDismissing());
    time.advance(1 + ProgressHUD::kFadeMs);
    EXPECT_EQ(ProgressHUD::current(), nullptr);
}
