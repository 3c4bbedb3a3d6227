/*
 * Drives the welcome page inside the fixture's navigation controller. It taps each button, waits
 * for the page that comes to the top, and checks the navigation bar's visibility, title and
 * colours before going back. goBack is the shared way back, so every check that the welcome page
 * returns relies on the bar's back button. The agreement page is checked from two places with one
 * lambda: the welcome page and the register page's phone step.
 */
#include "account/pages/ProtolViewController.h"
#include "account/pages/WBLoginViewController.h"
#include "account/pages/WBRegisterViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "tests/account/pages/AccountPagesFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>

namespace {

using WelcomeTest = AccountPagesFixture;

// Pops the top page with the bar's back button.
void goBack(NavigationController *nav)
{
    // A fatal ASSERT here returns only from this helper, not from the test; the caller's next
    // ASSERT on the top page then catches a missing back button.
    QAbstractButton *back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
}

TEST_F(WelcomeTest, EachButtonOpensItsPageAndOnlyTheWelcomePageHidesTheBar)
{
    // The welcome page is the first top page and the only one checked with the bar hidden; each
    // page opened from it shows the bar.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(welcome->findChild<QLabel *>(QStringLiteral("welcomeTitle"))->text(), QStringLiteral("欢迎使用迅鹿"));
    auto *logo = welcome->findChild<URLImageView *>(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->image().isNull());
    EXPECT_EQ(logo->cornerRadius(), 20) << "the logo's corners are round";

    tap(welcome->loginButton());
    ASSERT_NE(waitForTop<WBLoginViewController>(), nullptr);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("登录"));
    goBack(nav);
    // Comparing with welcome itself, not just its type, shows that the same page instance came
    // back.
    ASSERT_EQ(waitForTop<WBViewController>(), welcome);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "coming back hides the bar again";

    tap(welcome->registerButton());
    auto *phoneStep = waitForTop<WBRegisterViewController>();
    ASSERT_NE(phoneStep, nullptr);
    EXPECT_EQ(phoneStep->style(), QStringLiteral("register"));
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("注册"));
    goBack(nav);
    ASSERT_EQ(waitForTop<WBViewController>(), welcome);

    tap(welcome->agreementButton());
    ASSERT_NE(waitForTop<ProtolViewController>(), nullptr);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    goBack(nav);
    ASSERT_EQ(waitForTop<WBViewController>(), welcome);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The title names its face; where that face is not installed it looks just
// as it did with the missing name before the application's families.
TEST_F(WelcomeTest, TheTitleLooksAsWithItsNamedFaceBeforeTheAppsFamilies)
{
    auto *title = welcome->findChild<QLabel *>(QStringLiteral("welcomeTitle"));
    ASSERT_NE(title, nullptr);
    // Renders the title's text with the label's size and alignment into a white image, so two
    // fonts can be compared pixel for pixel.
    const auto drawn = [title](const QFont &font) {
        QImage image(title->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), int(title->alignment()), title->text());
        return image;
    };
    QFont named = title->font();
    // The named face comes first and the application's families follow it. Where that face is
    // missing, text falls to the same families the title already uses, and the two images must
    // match.
    named.setFamilies(QStringList{QStringLiteral("AppleGothic")} + QApplication::font().families());
    EXPECT_EQ(drawn(title->font()), drawn(named));
}

TEST_F(WelcomeTest, TheAgreementShowsOurTextUnderTheWelcomeColoursFromBothPlaces)
{
    const auto checkAgreement = [this] {
        auto *agreement = waitForTop<ProtolViewController>();
        ASSERT_NE(agreement, nullptr);
        NavigationBar *bar = nav->navigationBar();
        EXPECT_EQ(bar->titleText(), QStringLiteral("用户协议及隐私政策"));
        EXPECT_EQ(bar->barTintColor(), WBViewController::brandColor());
        EXPECT_EQ(bar->titleColor(), QColor(Qt::white));
        EXPECT_EQ(bar->tintColor(), QColor(Qt::white));
        const QString text = agreement->webView()->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("迅鹿用户协议及隐私政策")));
        EXPECT_TRUE(text.contains(QStringLiteral("隐私政策")));
        // The web view must fill the whole screen from the top-left corner.
        EXPECT_EQ(agreement->webView()->geometry(), QRect(QPoint(0, 0), Screen::size()));
    };
    tap(welcome->agreementButton());
    checkAgreement();
    goBack(nav);

    // Second route: the phone step's own agreement button must reach the same page, with the same
    // bar and text.
    tap(welcome->registerButton());
    auto *phoneStep = waitForTop<WBRegisterViewController>();
    ASSERT_NE(phoneStep, nullptr);
    tap(phoneStep->agreementButton());
    checkAgreement();
}

} // namespace
