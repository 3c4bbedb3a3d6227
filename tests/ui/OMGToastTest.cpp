#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/PieceFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/LossQuestion.h"
#include "ui/OMGToast.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

class OMGToastTest : public PieceFixture
{
protected:
    QSizeF textSize(const QString &text)
    {
        QFont font;
        font.setPixelSize(14);
        font.setBold(true);
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, 280, 1e7), Qt::TextWordWrap, text).size();
    }
};

} // namespace

TEST_F(OMGToastTest, BoxIsTheWrappedTextPlusElevenPointsOnEachSide)
{
    const QSizeF shortText = textSize(QStringLiteral("已保存"));
    EXPECT_EQ(OMGToast::boxSizeForText(QStringLiteral("已保存")),
              QSizeF(std::ceil(shortText.width()) + 22, std::ceil(shortText.height()) + 22));
    EXPECT_EQ(OMGToast::boxSizeForText(QString()), QSizeF(22, 22));

    const QString longText = QStringLiteral("The wearable is out of reach: bring it close to the phone and pull down to try again");
    const QSizeF box = OMGToast::boxSizeForText(longText);
    EXPECT_LE(box.width(), 302);
    EXPECT_GT(box.width(), 250);
    EXPECT_GE(box.height(), 2 * QFontMetricsF(QFont()).height()) << "a long text wraps onto more lines";

    OMGToast *toast = OMGToast::showWithText(longText);
    EXPECT_EQ(toast->contentView()->size(), box.toSize());
    EXPECT_EQ(toast->label()->geometry(), QRect(QPoint(0, 0), box.toSize()));
    EXPECT_EQ(toast->label()->text(), longText);
    EXPECT_NEAR(toast->contentView()->geometry().center().x(), window->width() / 2, 1);
    EXPECT_NEAR(toast->contentView()->geometry().center().y(), window->height() / 2, 1);
}

TEST_F(OMGToastTest, FadesInThenFadesOutTwoSecondsAfterTheCallAndIsGoneAfterTwoPointThree)
{
    QPointer<OMGToast> toast = OMGToast::showWithText(QStringLiteral("请先打开网络连接"));
    QPointer<QAbstractButton> box = toast->contentView();
    EXPECT_EQ(toast->duration(), 2.0);
    EXPECT_EQ(toast->alpha(), 0);

    time.advance(150);
    EXPECT_GT(toast->alpha(), 0);
    EXPECT_LT(toast->alpha(), 0.5) << "the fade-in eases in";
    time.advance(150);
    EXPECT_EQ(toast->alpha(), 1);

    time.advance(1690); // 1.99 s after the call: the fade-in's end does not delay the hide
    EXPECT_EQ(toast->alpha(), 1);
    time.advance(160);
    EXPECT_GT(toast->alpha(), 0);
    EXPECT_LT(toast->alpha(), 1);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());

    time.advance(150); // 2.3 s
    EXPECT_TRUE(box.isNull()) << "the box leaves the window";
    EXPECT_TRUE(toast.isNull()) << "and the toast frees itself";
}

TEST_F(OMGToastTest, AGivenDurationAndTheTopAndBottomFormsPlaceAndTimeTheBox)
{
    QPointer<QAbstractButton> brief = OMGToast::showWithText(QStringLiteral("上传成功"), 1.0)->contentView();
    QAbstractButton *top = OMGToast::showWithTextTopOffset(QStringLiteral("top"), 30)->contentView();
    QAbstractButton *bottom = OMGToast::showWithTextBottomOffset(QStringLiteral("bottom"), 40, 5)->contentView();
    EXPECT_EQ(top->y(), 30);
    EXPECT_EQ(bottom->geometry().bottom() + 1, window->height() - 40);

    time.advance(1299);
    EXPECT_TRUE(brief);
    time.advance(2);
    EXPECT_FALSE(brief);
}

TEST_F(OMGToastTest, TwoToastsShareTheCentreAndFadeOnTheirOwnTimers)
{
    QPointer<QAbstractButton> first = OMGToast::showWithText(QStringLiteral("one"))->contentView();
    time.advance(1000);
    QPointer<QAbstractButton> second = OMGToast::showWithText(QStringLiteral("one"))->contentView();
    EXPECT_EQ(first->geometry(), second->geometry());
    EXPECT_EQ(shown<QAbstractButton>().last(), second.data()) << "the later one lies on top";

    time.advance(1300);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    time.advance(1000);
    EXPECT_FALSE(second);
}

TEST_F(OMGToastTest, ATouchOnTheBoxOrATurnOfTheDeviceFadesItOutAtOnce)
{
    QPointer<OMGToast> tapped = OMGToast::showWithText(QStringLiteral("tap me"));
    QPointer<QAbstractButton> box = tapped->contentView();
    time.advance(500);
    QTest::mousePress(box, Qt::LeftButton);
    time.advance(300);
    EXPECT_FALSE(box) << "a touch-down alone hides it";
    time.advance(2000); // the original timer's moment passes without effect

    QPointer<QAbstractButton> turned = OMGToast::showWithText(QStringLiteral("turn"))->contentView();
    time.advance(400);
    emit QGuiApplication::primaryScreen()->orientationChanged(Qt::LandscapeOrientation);
    time.advance(300);
    EXPECT_FALSE(turned);
}

TEST_F(OMGToastTest, WithoutAWindowNothingIsShownAndNothingLeaks)
{
    delete window;
    QPointer<OMGToast> toast = OMGToast::showWithText(QStringLiteral("nowhere"));
    TestEnvironment::processEvents();
    EXPECT_TRUE(toast.isNull());
}

TEST_F(OMGToastTest, AMarkWaitsForTheToastBeforeItAndAToastForTheMark)
{
    QPointer<QAbstractButton> synced = OMGToast::showWithText(QStringLiteral("本次同步 3 条记录"), 2.0)->contentView();
    // The firmware check's mark comes while the sync's toast is up.
    const QString mark = QStringLiteral("固件已是最新版本");
    ProgressHUD::showErrorWithStatus(mark);
    time.advance(1999);
    ASSERT_TRUE(synced);
    EXPECT_TRUE(synced->isVisible());
    EXPECT_EQ(ProgressHUD::current(), nullptr);
    time.advance(OMGToast::kFadeMs);
    EXPECT_EQ(ProgressHUD::current(), nullptr) << "nor while the toast fades out";
    time.advance(1);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->status(), mark);

    QPointer<QAbstractButton> later = OMGToast::showWithText(QStringLiteral("later"))->contentView();
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->isVisible());
    time.advance(ProgressHUD::displayDurationMs(mark));
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->isVisible());
}

// The sync's count comes while the firmware's progress ring is up: it waits
// for the ring to end (after the mark that ends it), so it is read.
TEST_F(OMGToastTest, AToastAskedToWaitForTheProgressRingWaitsForItAndTheMarkThatEndsIt)
{
    ProgressHUD::showProgress(0.4f, QStringLiteral("更新固件中 40.0%"));
    QPointer<QAbstractButton> synced = OMGToast::showAfterProgress(QStringLiteral("本次同步 3 条记录"), 2.0)->contentView();
    ASSERT_TRUE(synced);
    ProgressHUD::showProgress(0.9f, QStringLiteral("更新固件中 90.0%"));
    time.advance(5000);
    ASSERT_TRUE(synced) << "its time does not run while it waits";
    EXPECT_FALSE(synced->isVisible());

    const QString done = QStringLiteral("更新成功");
    ProgressHUD::showSuccessWithStatus(done);
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->status(), done) << "the mark that ends the ring shows at once";
    EXPECT_FALSE(synced->isVisible());
    time.advance(ProgressHUD::displayDurationMs(done));
    ASSERT_TRUE(synced);
    EXPECT_TRUE(synced->isVisible());

    // A ring dismissed without a mark lets a waiting toast go too.
    ProgressHUD::showProgress(0.1f, QStringLiteral("更新固件中 10.0%"));
    QPointer<QAbstractButton> next = OMGToast::showAfterProgress(QStringLiteral("next"), 2.0)->contentView();
    EXPECT_FALSE(next->isVisible());
    ProgressHUD::dismiss();
    time.advance(ProgressHUD::kFadeMs);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isVisible());
}

// The question before a logout or an unbind leaves a firmware install
// going: its sending sign, which holds back taps, stands beside the ring,
// and goes with the sending, so the page takes taps again.
TEST_F(OMGToastTest, TheLossQuestionsSendingSignBesideTheProgressRingGoesWithTheSending)
{
    const QString sending = QStringLiteral("正在上传运动记录...");
    ProgressHUD::showProgress(0.2f, QStringLiteral("更新固件中 20.0%"));
    LossQuestion::followSending(true, sending);
    ProgressHUD *hud = ProgressHUD::current();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps held back while sending";
    LossQuestion::followSending(false, sending);
    EXPECT_EQ(hud->mode(), ProgressHUD::Progress) << "the ring stays";
    EXPECT_TRUE(hud->testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps reach the page again";
}

// Any other toast is news of its own: it shows over the ring at once, and
// a toast waiting for the ring does not hold it back.
TEST_F(OMGToastTest, OtherToastsShowOverTheProgressRingAtOnce)
{
    ProgressHUD::showProgress(0.4f, QStringLiteral("更新固件中 40.0%"));
    QPointer<QAbstractButton> synced = OMGToast::showAfterProgress(QStringLiteral("本次同步 3 条记录"), 2.0)->contentView();
    QPointer<QAbstractButton> busy = OMGToast::showWithText(QStringLiteral("手环正忙"))->contentView();
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_FALSE(synced->isVisible());
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Progress) << "the ring stays under it";
    time.advance(2000 + OMGToast::kFadeMs);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return busy.isNull(); })) << "its time ran while the ring was up";
}

// A toast shown during a transfer stays over the ring as the ring moves on
// to its next value: its dark box is what is drawn there, not the ring's
// light panel.
TEST_F(OMGToastTest, AToastOverTheProgressRingStaysOverItAsTheRingMovesOn)
{
    ProgressHUD::showProgress(0.1f, QStringLiteral("更新固件中 10.0%"));
    QPointer<QAbstractButton> busy = OMGToast::showWithText(QStringLiteral("请等待蓝牙数据同步完成"))->contentView();
    ASSERT_TRUE(busy);
    time.advance(OMGToast::kFadeMs);
    for (const float value : {0.2f, 0.3f}) {
        SCOPED_TRACE(value);
        ProgressHUD::showProgress(value, QStringLiteral("更新固件中 %1%").arg(double(value) * 100, 0, 'f', 1));
        time.advance(ProgressHUD::kFadeMs);
        ProgressHUD *hud = ProgressHUD::current();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(busy);
        EXPECT_GT(window->children().indexOf(busy.data()), window->children().indexOf(hud)) << "stacked over the ring";
        // Inside the box's top margin, where the ring's panel lies under it.
        const QPoint inside = busy->geometry().topLeft() + QPoint(busy->width() / 2, 4);
        ASSERT_TRUE(hud->boxRect().contains(inside));
        const QColor drawn = window->grab().toImage().pixelColor(inside * window->devicePixelRatio());
        EXPECT_LT(qGray(drawn.rgb()), 150) << "the toast's box, not the ring's panel: " << drawn.name().toStdString();
    }
}

// A toast's box is up until it has faded out: a mark that waits for it
// shows only then, so the toast is never drawn over the mark's ✓ or ✕.
TEST_F(OMGToastTest, AMarkAfterAToastShowsOnlyOnceTheToastHasFadedOut)
{
    const struct
    {
        const char *name;
        bool afterRing;
    } cases[] = {{"a toast, then a mark", false}, {"the sync's count behind a ring that stops", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.afterRing)
            ProgressHUD::showProgress(0.4f, QStringLiteral("更新固件中 40.0%"));
        QPointer<QAbstractButton> count = (c.afterRing ? OMGToast::showAfterProgress(QStringLiteral("本次同步 12 条记录"), 2.0)
                                                       : OMGToast::showWithText(QStringLiteral("本次同步 12 条记录"), 2.0))
                                              ->contentView();
        if (c.afterRing)
            ProgressHUD::dismissProgress();
        const QString stopped = QStringLiteral("固件更新已中断,请将手环靠近手机后重新同步");
        ProgressHUD::showErrorWithStatus(stopped);
        for (int ms = 0; ms < 2000 + OMGToast::kFadeMs; ms += 50) {
            time.advance(50);
            ProgressHUD *hud = ProgressHUD::current();
            const bool markShown = hud && hud->mode() == ProgressHUD::Error && !hud->isDismissing();
            if (markShown && count && count->isVisible())
                ADD_FAILURE() << "the toast is drawn over the mark at " << ms + 50 << " ms";
        }
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return count.isNull(); }));
        ASSERT_NE(ProgressHUD::current(), nullptr);
        EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Error);
        EXPECT_EQ(ProgressHUD::current()->status(), stopped);
        time.advance(ProgressHUD::displayDurationMs(stopped) + ProgressHUD::kFadeMs);
        EXPECT_EQ(ProgressHUD::current(), nullptr);
    }
}

// A toast shown over a HUD's text, or a HUD's text that comes under a toast
// already up, would draw the two across each other: the toast stands clear
// of the text, over the HUD, whichever came first, and clear of a page's
// sign beside the ring too.
TEST_F(OMGToastTest, AToastStandsClearOfAHudsText)
{
    const QString setting = QStringLiteral("设置中\n请将手环靠近手机");
    const struct
    {
        const char *name;
        std::function<void()> hud;
        bool toastFirst;
    } cases[] = {
        {"a toast over the waiting HUD", [&] { ProgressHUD::showWithStatus(setting); }, false},
        {"the waiting HUD under a toast", [&] { ProgressHUD::showWithStatus(setting); }, true},
        {"a toast over the ring with a sign beside it",
         [&] {
             ProgressHUD::showProgress(0.4f, QStringLiteral("更新固件中 40.0%"));
             ProgressHUD::showWithStatus(setting);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QAbstractButton> box;
        if (c.toastFirst)
            box = OMGToast::showWithText(QStringLiteral("请先打开抬手亮屏"))->contentView();
        c.hud();
        if (!c.toastFirst)
            box = OMGToast::showWithText(QStringLiteral("请先打开抬手亮屏"))->contentView();
        time.advance(OMGToast::kFadeMs);
        ProgressHUD *hud = ProgressHUD::current();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        const QRectF text = hud->textArea();
        ASSERT_FALSE(text.isNull());
        EXPECT_FALSE(QRectF(box->geometry()).intersects(text)) << "the toast is clear of the text";
        EXPECT_TRUE(QRectF(window->rect()).contains(QRectF(box->geometry())));
        EXPECT_GT(window->children().indexOf(box.data()), window->children().indexOf(hud)) << "over the HUD";
        ProgressHUD::dismissProgress();
        ProgressHUD::dismiss();
        time.advance(2000 + OMGToast::kFadeMs);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return box.isNull(); }));
        time.advance(ProgressHUD::kFadeMs);
    }
}

// A question's buttons take the first tap, whatever short message comes
// over it meanwhile (a sync's end toast, then a HUD that puts its toasts
// back on top): the alert stays above the toasts, as a phone's alert window
// lies above the app's.
TEST_F(OMGToastTest, AnAlertTakesTheFirstTapOnItsButtonsThoughAToastCameAfterIt)
{
    const struct
    {
        const char *name;
        bool hudAfter;
    } cases[] = {{"a toast", false}, {"a toast, then a HUD", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *alert = new AlertView(QStringLiteral("还有80条运动记录没有上传到服务器"), QStringLiteral("现在退出，这些记录将会丢失"),
                                    QStringLiteral("取消"), {QStringLiteral("仍然退出")});
        int answered = -1;
        QObject::connect(alert, &AlertView::clickedButtonAtIndex, alert, [&](int index) { answered = index; });
        alert->show();
        time.advance(PopupOverlay::kAnimationMs + 50);
        QAbstractButton *cancel = alert->buttonAtIndex(0);
        const QPoint at = cancel->mapTo(window, cancel->rect().center());

        const QString text = QStringLiteral("同步未完成，请将手环靠近手机后下拉重试");
        QPointer<OMGToast> toast =
            OMGToast::showWithTextTopOffset(text, at.y() - OMGToast::boxSizeForText(text).height() / 2, 5.0);
        if (c.hudAfter)
            ProgressHUD::showWithStatus(QStringLiteral("正在上传运动记录..."));
        time.advance(400);
        ASSERT_TRUE(toast);
        ASSERT_TRUE(toast->contentView()->geometry().contains(at)) << "the toast lies over the button";

        FingerDrag::tap(window, at);
        EXPECT_EQ(answered, 0) << "the first tap answers";
        ProgressHUD::dismiss();
        time.advance(6000);
    }
}
