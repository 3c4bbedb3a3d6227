#pragma once

#include "account/pages/WBViewController.h"
#include "app/PageRouteNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "shell/PageRouteTable.h"
#include "shell/WBTabBarController.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToastsOnScreen.h"
#include "ui/OMGToast.h"

#include <QTest>

// The welcome stack in a shown window, against an in-process service host,
// with the recording push client (client id "client") and the real tab
// shell as what login and registration present. Taps and typing go through
// real mouse and key events.
class AccountPagesFixture : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // The app's routes, with the shell counted as it is made.
        PageRouteTable::fill(PageRoutes::shared());
        PageRoutes::shared().add(PageRouteNames::LoggedInShell, [this](const PageRoutes::Arguments &) {
            ++shellsMade;
            // What login or registration stored, before the Home tab comes
            // on screen and does its own first-appearance work.
            storedAtShell = UserDefaults::standardUserDefaults().dictionaryRepresentation();
            return new WBTabBarController;
        });
        nav = new NavigationController(welcome);
        window->setRootViewController(nav);
        EXPECT_TRUE(showUntilAppeared(window));
    }

    template <typename Page>
    Page *top() const
    {
        return qobject_cast<Page *>(nav->topViewController());
    }

    // Waits until the stack's top page is a `Page`.
    template <typename Page>
    Page *waitForTop()
    {
        TestEnvironment::waitUntil([this] { return top<Page>() != nullptr; });
        return top<Page>();
    }

    static void tap(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void type(TextField *field, const QString &text)
    {
        field->setFocus();
        field->setCursorPosition(static_cast<int>(field->text().size()));
        // One key press per character, Chinese and surrogate pairs included.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
            i += length - 1;
        }
    }

    // Texts of the toasts on screen, oldest first.
    QStringList toasts() const { return ToastsOnScreen::texts(window); }

    // Takes every toast off the screen at once.
    void clearToasts() { ToastsOnScreen::clear(window); }

    bool waitForToast(const QString &text)
    {
        return TestEnvironment::waitUntil([&] { return toasts().contains(text); });
    }

    // The shell a page of the stack presented, once there is one. Pages may
    // be presented over it (the device search, for a user without a device).
    WBTabBarController *presentedShell() const
    {
        for (ViewController *page : nav->viewControllers()) {
            if (auto *shell = qobject_cast<WBTabBarController *>(page->presentedViewController()))
                return shell;
        }
        return nullptr;
    }

    // Takes the presented shell (and what it presented) off the screen.
    void dismissShell()
    {
        WBTabBarController *shell = presentedShell();
        ASSERT_NE(shell, nullptr);
        window->dismiss(shell, false, {});
    }

    // A six-digit code other than `code`.
    static QString wrongCode(const QString &code)
    {
        return code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    OutsideServiceFakes fakes;
    AppWindow *window = new AppWindow;
    WBViewController *welcome = new WBViewController;
    NavigationController *nav = nullptr;
    int shellsMade = 0;
    QVariantMap storedAtShell;
};
