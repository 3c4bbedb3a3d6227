#include "circle/pages/CirclePageFactory.h"

#include "circle/YMTextData.h"
#include "circle/pages/BrowserViewController.h"
#include "ui/PlaceholderViewController.h"

ViewController *CirclePageFactory::publishPage()
{
    return new PlaceholderViewController(QStringLiteral("发表动态"));
}

ViewController *CirclePageFactory::commentPage(const YMTextData &textData, int flag)
{
    Q_UNUSED(textData)
    Q_UNUSED(flag)
    return new PlaceholderViewController(QStringLiteral("评论"));
}

ViewController *CirclePageFactory::messagePage(int comeInFlag)
{
    Q_UNUSED(comeInFlag)
    return new PlaceholderViewController(QStringLiteral("消息"));
}

ViewController *CirclePageFactory::homePage(const QString &userId, bool isMyHomePage)
{
    Q_UNUSED(userId)
    return new PlaceholderViewController(isMyHomePage ? QStringLiteral("我的主页") : QStringLiteral("个人主页"));
}

ViewController *CirclePageFactory::browserPage(const QString &title, const QString &urlString)
{
    auto *page = new BrowserViewController;
    page->setTitle(title);
    page->setUrlString(urlString);
    return page;
}
