#include "circle/pages/CirclePageFactory.h"

#include "circle/YMTextData.h"
#include "circle/pages/BrowserViewController.h"
#include "circle/pages/MyHomePageController.h"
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
    auto *page = new MyHomePageController;
    page->setUserID(userId);
    page->setIsMyHomePage(isMyHomePage);
    return page;
}

ViewController *CirclePageFactory::browserPage(const QString &title, const QString &urlString)
{
    auto *page = new BrowserViewController;
    page->setTitle(title);
    page->setUrlString(urlString);
    return page;
}
