#include "tools/screens/MyTabWindow.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

AppWindow *onMyTab(ViewController *page)
{
    auto *window = new AppWindow;
    auto *my = new ViewController;
    my->setTitle(QStringLiteral("我的"));
    auto *nav = new NavigationController(my);
    nav->navigationBar()->setBarTintColor(QColor::fromRgbF(0.85f, 0.23f, 0.1f));
    nav->navigationBar()->setTintColor(Qt::white);
    QFont font;
    font.setPixelSize(18);
    nav->navigationBar()->setTitleTextAttributes(Qt::white, font);
    auto *tabs = new TabBarController;
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    nav->pushViewController(page, false);
    return window;
}
