/*
 * Styles the navigation bar of the stack holding a page: a fixed red bar tint, white button tint,
 * and a white title in the page's own font set to 18 pixels.
 */
#include "transit/pages/TransitNavigationLook.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace TransitNavigationLook {

void apply(ViewController *page)
{
    NavigationController *nav = page->navigationController();
    // A page on no navigation stack has no bar, so it is left untouched.
    if (!nav)
        return;
    static const QColor tint = QColor::fromRgbF(0.85f, 0.23f, 0.10f);
    constexpr int kTitleSize = 18;
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(tint);
    QFont titleFont = page->font();
    titleFont.setPixelSize(kTitleSize);
    bar->setTitleTextAttributes(Qt::white, titleFont);
    bar->setTintColor(Qt::white);
}

} // namespace TransitNavigationLook
