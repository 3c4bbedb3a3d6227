/*
 * Applies the circle's bar look to a page, every time it is called. It hides the tab bar when the
 * page is in a tab controller, and it colours and titles the navigation bar when the page is in a
 * navigation controller. A page with no navigation controller gets only the first step.
 */
#include "circle/pages/CircleNavigationStyle.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

void CircleNavigationStyle::apply(ViewController *page)
{
    if (TabBarController *tabs = page->tabBarController())
        tabs->tabBar()->hide();
    NavigationController *nav = page->navigationController();
    if (!nav)
        return;
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(QColor::fromRgbF(0.85, 0.23, 0.1));
    bar->setTintColor(Qt::white);
    bar->setTranslucent(true);
    // The title uses the page's own font family at 18 pixels.
    QFont font = page->font();
    font.setPixelSize(18);
    bar->setTitleTextAttributes(Qt::white, font);
}
