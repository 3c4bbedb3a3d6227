/*
 * Builds a shown window whose tab controller holds one navigation stack in the red bar with white
 * 18-pixel titles. The first page is the stack's root and the rest are pushed only after the
 * window is shown.
 */
#include "tools/screens/MyTabWindow.h"
#include "tools/screens/ShownWindow.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

AppWindow *onMyTabStack(const QList<ViewController *> &pages)
{
    auto *window = new AppWindow;
    auto *nav = new NavigationController(pages.first());
    nav->navigationBar()->setBarTintColor(QColor::fromRgbF(0.85f, 0.23f, 0.1f));
    nav->navigationBar()->setTintColor(Qt::white);
    QFont font;
    font.setPixelSize(18);
    nav->navigationBar()->setTitleTextAttributes(Qt::white, font);
    auto *tabs = new TabBarController;
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    showUntilAppeared(window);
    // Pushed without animation, so each page is already in place when this returns.
    for (ViewController *page : pages.mid(1))
        nav->pushViewController(page, false);
    return window;
}

AppWindow *onMyTab(ViewController *page)
{
    auto *my = new ViewController;
    my->setTitle(QStringLiteral("我的"));
    return onMyTabStack({my, page});
}
