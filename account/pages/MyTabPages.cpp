#include "account/pages/MyTabPages.h"

#include "ui/PlaceholderViewController.h"

namespace {

MyTabPages::Maker placeholder(const QString &title)
{
    return [title] { return new PlaceholderViewController(title); };
}

} // namespace

MyTabPages::Maker &MyTabPages::reminders()
{
    static Maker maker = placeholder(QStringLiteral("提醒设置"));
    return maker;
}

MyTabPages::Maker &MyTabPages::deviceList()
{
    static Maker maker = placeholder(QStringLiteral("我的设备"));
    return maker;
}

MyTabPages::Maker &MyTabPages::myHomePage()
{
    static Maker maker = placeholder(QStringLiteral("我的主页"));
    return maker;
}
