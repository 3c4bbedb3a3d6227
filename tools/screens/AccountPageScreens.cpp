// The My tab's web pages (served by an in-process simulated host), the
// about page and the feedback page, each pushed onto the My tab's stack.
#include "tools/screens/ScreenRegistry.h"
#include "tools/screens/MyTabWindow.h"
#include "tools/screens/ScreenClock.h"

#include "account/ShoppingMallPage.h"
#include "account/pages/AboutUSViewController.h"
#include "account/pages/FeedbackViewController.h"
#include "account/pages/ShoppingMallViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextEdit>

namespace {

// The web page of `flag`, loaded from a simulated host that lives with the window.
QWidget *webPage(int flag)
{
    // Both entries carry the same MAC, so the current device info and the last watch name the same
    // band.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{QStringLiteral("DeviceModel"), QStringLiteral("VT9")},
                                   {QStringLiteral("Mac"), QStringLiteral("F4A1B2C3D4E5")}},
                       PreferenceKeys::CurrentDeviceInfo);
    defaults.setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    // The two environment variables are set from the listening host's URLs before the controller
    // is created and shown. They are cleared only once loading has finished or timed out, so they
    // stay set for the whole time the page is built, pushed and loaded.
    auto *host = ScreenClock::newHost();
    host->listen();
    qputenv("PACELET_SERVICE_HOST", host->baseUrl().toEncoded());
    qputenv("PACELET_WEB_HOST", host->webHostUrl().toEncoded());
    auto *page = new ShoppingMallViewController;
    page->setFlag(flag);
    AppWindow *window = onMyTab(page);
    // Parenting the host to the window keeps it serving for as long as the returned window lives,
    // and deletes it with the window.
    host->setParent(window);
    // The wait is up to 5000 ms for the web view to stop loading. On timeout it only warns and
    // still returns the window.
    if (!QTest::qWaitFor([page] { return !page->webView()->isLoading(); }, 5000))
        qWarning("the web page did not load");
    qunsetenv("PACELET_SERVICE_HOST");
    qunsetenv("PACELET_WEB_HOST");
    return window;
}

} // namespace

// These three screens differ only in the flag handed to the controller.
PACELET_SCREEN("web-help") { return webPage(ShoppingMallHelp); }
PACELET_SCREEN("web-shop") { return webPage(ShoppingMallShop); }
PACELET_SCREEN("web-chat-access") { return webPage(ShoppingMallWeChat); }

PACELET_SCREEN("about")
{
    // The application version is set from the PACELET_VERSION macro before the about page is
    // built.
    QCoreApplication::setApplicationVersion(QStringLiteral(PACELET_VERSION));
    return onMyTab(new AboutUSViewController);
}

PACELET_SCREEN("feedback")
{
    auto *page = new FeedbackViewController;
    AppWindow *window = onMyTab(page);
    // The sample text is set after the page is on the stack, and the cursor is then moved to its
    // end.
    page->textView()->setPlainText(QStringLiteral("手环戴着很舒服，希望以后能加上游泳模式，再把睡眠报告做得详细一些。"));
    page->textView()->moveCursor(QTextCursor::End);
    return window;
}
