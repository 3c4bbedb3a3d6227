/*
 * Keeps each maker in a function-local static that is set up on first call. Each is returned by
 * reference, so assigning to the result replaces that maker for every later caller.
 */
#include "account/pages/MyTabPages.h"

#include "ui/PlaceholderViewController.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/RemainderViewController.h"

namespace {

MyTabPages::Maker placeholder(const QString &title)
{
    // The title is captured by value, so the maker stays valid after the argument is gone.
    return [title] { return new PlaceholderViewController(title); };
}

} // namespace

MyTabPages::Maker &MyTabPages::reminders()
{
    static Maker maker = [] { return new RemainderViewController; };
    return maker;
}

MyTabPages::Maker &MyTabPages::deviceList()
{
    static Maker maker = [] { return new DeviceListViewController; };
    return maker;
}

MyTabPages::Maker &MyTabPages::myHomePage()
{
    static Maker maker = placeholder(QStringLiteral("我的主页"));
    return maker;
}
