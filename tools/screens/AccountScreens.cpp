// The welcome page and the pages of login, registration and the password
// reset, each pushed onto the welcome stack as the app reaches it.
#include "tools/screens/ScreenRegistry.h"
#include "tools/screens/ShownWindow.h"

#include "account/RegisterPageStyle.h"
#include "account/pages/WBViewController.h"
#include "account/pages/ProtolViewController.h"
#include "account/pages/RegisterViewController.h"
#include "account/pages/WBLoginViewController.h"
#include "account/pages/WBRegisterViewController.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"

namespace {

// The welcome stack in the window with `pages` pushed on it in order.
QWidget *welcomeStack(const QList<ViewController *> &pages)
{
    auto *window = new AppWindow;
    // The welcome controller is always the root, so an empty list shows the welcome page alone.
    auto *nav = new NavigationController(new WBViewController);
    window->setRootViewController(nav);
    // The window is shown until it has appeared before anything is pushed, so every push lands on
    // a visible stack.
    showUntilAppeared(window);
    // Pages are pushed unanimated in list order, so the last entry is the page on top.
    for (ViewController *page : pages)
        nav->pushViewController(page, false);
    return window;
}

WBRegisterViewController *phoneStep(const QString &style)
{
    auto *page = new WBRegisterViewController;
    page->setStyle(style);
    return page;
}

RegisterViewController *codeStep(const QString &style)
{
    auto *page = new RegisterViewController;
    // Every code step gets the same fixed phone number, whichever style it is given.
    page->setPhoneNumberString(QStringLiteral("13800000000"));
    page->setStyle(style);
    return page;
}

} // namespace

PACELET_SCREEN("account-welcome") { return welcomeStack({}); }
PACELET_SCREEN("account-agreement") { return welcomeStack({new ProtolViewController}); }
PACELET_SCREEN("account-login") { return welcomeStack({new WBLoginViewController}); }
PACELET_SCREEN("account-register-phone") { return welcomeStack({phoneStep(RegisterPageStyle::Register)}); }
PACELET_SCREEN("account-register-code")
{
    // In the registration flow the code step gets an empty style. In the reset flow both steps get
    // ForgetPswd.
    return welcomeStack({phoneStep(RegisterPageStyle::Register), codeStep(QString())});
}
PACELET_SCREEN("account-reset-phone")
{
    // The reset screens start from the login page, with the phone step in ForgetPswd style pushed
    // over it.
    return welcomeStack({new WBLoginViewController, phoneStep(RegisterPageStyle::ForgetPswd)});
}
PACELET_SCREEN("account-reset-code")
{
    return welcomeStack({new WBLoginViewController, phoneStep(RegisterPageStyle::ForgetPswd),
                         codeStep(RegisterPageStyle::ForgetPswd)});
}
