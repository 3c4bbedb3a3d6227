#include "account/pages/MyTabPages.h"

#include "account/pages/PlaceholderViewController.h"

namespace {

MyTabPages::Maker placeholder(const QString &title)
{
    return [title] { return new PlaceholderViewController(title); };
}

} // namespace

MyTabPages::Maker &MyTabPages::trafficCard()
{
    static Maker maker = placeholder(QStringLiteral("我的交通卡"));
    return maker;
}

MyTabPages::Maker &MyTabPages::friends()
{
    static Maker maker = placeholder(QStringLiteral("我的亲友"));
    return maker;
}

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

MyTabPages::Maker &MyTabPages::ranking()
{
    static Maker maker = placeholder(QStringLiteral("排行榜"));
    return maker;
}

MyTabPages::Maker &MyTabPages::myHomePage()
{
    static Maker maker = placeholder(QStringLiteral("我的主页"));
    return maker;
}
