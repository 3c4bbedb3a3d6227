#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "tests/support/PieceFixture.h"

#include <QAbstractButton>
#include <QImage>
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

// A page that tells how many watch it going.
class WatchedPage : public ViewController
{
public:
    int watchers() const { return receivers(SIGNAL(destroyed(QObject *))); }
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
    EXPECT_EQ(stays, 2000);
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

TEST_F(ProgressHUDTest, LongerTextsStayLongerWithinTwoToFiveSeconds)
{
    EXPECT_EQ(ProgressHUD::displayDurationMs(QString()), 2000);
    EXPECT_EQ(ProgressHUD::displayDurationMs(QString(20, QLatin1Char('x'))), 2000);
    EXPECT_EQ(ProgressHUD::displayDurationMs(QString(30, QLatin1Char('x'))), 2300);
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

namespace {

// How many pixels of a text's dark grey lie in `rect` of the window as drawn.
int inkIn(QWidget *window, const QRectF &rect)
{
    const QImage drawn = window->grab().toImage();
    const QRect box = QRectF(rect.topLeft() * window->devicePixelRatio(), rect.size() * window->devicePixelRatio())
                          .toAlignedRect() & drawn.rect();
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += qGray(drawn.pixel(x, y)) < 110;
    return ink;
}

} // namespace

// A page waits for the band with its own sign when a firmware transfer's ring
// comes, or starts waiting while the ring is up: its sign stands beside the
// ring, readable, through every value and the mark that ends the ring, and
// is in the centre again once the ring has gone.
TEST_F(ProgressHUDTest, APagesWaitingSignStandsBesideTheRingAndComesBackWhenTheRingGoes)
{
    const QString sign = QStringLiteral("正在读取信息\n请将手环靠近手机");
    const struct
    {
        const char *name;
        bool signFirst;
        bool endsWithMark;
    } cases[] = {{"the sign, then the ring, which stops", true, false},
                 {"the ring, then the sign, and the ring ends in success", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signFirst)
            ProgressHUD::showWithStatus(sign);
        ProgressHUD::showProgress(0.3f, QStringLiteral("更新固件中 30.0%"));
        if (!c.signFirst)
            ProgressHUD::showWithStatus(sign);
        ProgressHUD::showProgress(0.6f, QStringLiteral("更新固件中 60.0%"));
        time.advance(ProgressHUD::kFadeMs);
        ProgressHUD *hud = ProgressHUD::current();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->mode(), ProgressHUD::Progress);
        EXPECT_EQ(hud->status(), "更新固件中 60.0%");
        EXPECT_EQ(hud->signStatus(), sign);
        const QRectF beside = hud->signRect();
        EXPECT_FALSE(beside.intersects(hud->boxRect())) << "beside the ring, not under it";
        EXPECT_TRUE(QRectF(window->rect()).contains(beside));
        EXPECT_GT(inkIn(window, beside), 40) << "its text is drawn";

        if (c.endsWithMark) {
            const QString done = QStringLiteral("更新成功");
            ProgressHUD::showProgressEnd(ProgressHUD::Success, done);
            EXPECT_EQ(hud->mode(), ProgressHUD::Success);
            EXPECT_EQ(hud->signStatus(), sign) << "beside the mark too";
            time.advance(ProgressHUD::displayDurationMs(done) + ProgressHUD::kFadeMs);
        } else {
            ProgressHUD::dismissProgress();
            time.advance(ProgressHUD::kFadeMs);
        }
        ASSERT_EQ(ProgressHUD::current(), hud) << "the sign is back";
        EXPECT_EQ(hud->mode(), ProgressHUD::Activity);
        EXPECT_EQ(hud->status(), sign);
        EXPECT_TRUE(hud->signStatus().isEmpty());
        EXPECT_GT(inkIn(window, hud->boxRect()), 40);

        ProgressHUD::dismiss();
        time.advance(ProgressHUD::kFadeMs);
        EXPECT_EQ(ProgressHUD::current(), nullptr);
    }
}

// The page's own dismiss takes its sign and leaves the ring; a page that
// goes takes its sign with it.
TEST_F(ProgressHUDTest, APagesDismissOrLeavingTakesItsSignAndLeavesTheRing)
{
    auto *root = new ViewController;
    auto *stack = new NavigationController(root);
    window->setRootViewController(stack);
    ASSERT_TRUE(waitUntilAppeared(window));
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the page goes" : "the page dismisses");
        stack->pushViewController(new ViewController, false);
        ProgressHUD::showProgress(0.3f, QStringLiteral("更新固件中 30.0%"));
        ProgressHUD::showWithStatus(QStringLiteral("正在读取信息"));
        ASSERT_NE(ProgressHUD::current(), nullptr);
        ASSERT_EQ(ProgressHUD::current()->signStatus(), "正在读取信息");
        if (leaves)
            stack->popToRootViewControllerAnimated(false);
        else
            ProgressHUD::dismiss();
        ProgressHUD::showProgress(0.4f, QStringLiteral("更新固件中 40.0%"));
        time.advance(ProgressHUD::kFadeMs);
        ProgressHUD *hud = ProgressHUD::current();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->mode(), ProgressHUD::Progress);
        EXPECT_TRUE(hud->signStatus().isEmpty());
        ProgressHUD::dismissProgress();
        time.advance(ProgressHUD::kFadeMs);
        EXPECT_EQ(ProgressHUD::current(), nullptr) << "nothing comes back";
        if (!leaves)
            stack->popToRootViewControllerAnimated(false);
    }
}

// An alert shown while the ring is up stays over it, through its next
// values: its buttons are drawn and take the tap.
TEST_F(ProgressHUDTest, AnAlertStaysOverTheRingAndItsButtonsAnswer)
{
    ProgressHUD::showProgress(0.3f, QStringLiteral("更新固件中 30.0%"));
    auto *alert = new AlertView(QStringLiteral("解除绑定"), QStringLiteral("确定要解除绑定吗?"),
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    QSignalSpy answers(alert, &AlertView::clickedButtonAtIndex);
    alert->show();
    time.advance(PopupOverlay::kAnimationMs);
    for (const float value : {0.4f, 0.5f}) {
        SCOPED_TRACE(value);
        ProgressHUD::showProgress(value, QStringLiteral("更新固件中 %1%").arg(double(value) * 100, 0, 'f', 1));
        time.advance(ProgressHUD::kFadeMs);
        ProgressHUD *hud = ProgressHUD::current();
        ASSERT_NE(hud, nullptr);
        EXPECT_GT(window->children().indexOf(alert), window->children().indexOf(hud)) << "stacked over the ring";
        for (QAbstractButton *button : alert->panel()->findChildren<QAbstractButton *>()) {
            const QPoint centre = button->mapTo(window, button->rect().center());
            EXPECT_TRUE(window->childAt(centre) == button || button->isAncestorOf(window->childAt(centre)))
                << button->text().toStdString();
        }
    }
    QAbstractButton *confirm = nullptr;
    for (QAbstractButton *button : alert->panel()->findChildren<QAbstractButton *>())
        if (button->text() == "确定")
            confirm = button;
    ASSERT_NE(confirm, nullptr);
    tapWindowAt(confirm->mapTo(window, confirm->rect().center()));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().first().toInt(), 1);
}

// A page shows its sign beside the ring again and again: the page is watched
// once while its sign is kept, and no longer once its sign has gone.
TEST_F(ProgressHUDTest, ASignsPageIsWatchedOnceWhileItsSignIsKept)
{
    auto *first = new WatchedPage;
    auto *stack = new NavigationController(first);
    window->setRootViewController(stack);
    ASSERT_TRUE(waitUntilAppeared(window));
    // The ring is the first page's too: what the ring watches is not the sign's.
    ProgressHUD::showProgress(0.3f, QStringLiteral("更新固件中 30.0%"));
    const int unwatched = first->watchers();
    for (int turn = 0; turn < 5; ++turn) {
        ProgressHUD::showWithStatus(QStringLiteral("正在读取信息"));
        ASSERT_EQ(ProgressHUD::current()->signStatus(), "正在读取信息");
        EXPECT_EQ(first->watchers(), unwatched + 1) << "turn " << turn;
        ProgressHUD::dismiss();
        ASSERT_TRUE(ProgressHUD::current()->signStatus().isEmpty());
        EXPECT_EQ(first->watchers(), unwatched) << "turn " << turn;
    }
}
