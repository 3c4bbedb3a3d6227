#include "circle/pages/CirclePageFactory.h"

#include "circle/YMTextData.h"
#include "circle/pages/BrowserViewController.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/MessageController.h"
#include "circle/pages/MyAllTopicsViewController.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/pages/PublishDynamicViewController.h"

ViewController *CirclePageFactory::publishPage() { return new PublishDynamicViewController; }

ViewController *CirclePageFactory::commentPage(const YMTextData &textData, int flag, CommentCountChanged countChanged)
{
    auto *page = new CommentController;
    page->setTextData(textData);
    page->setFlag(flag);
    if (countChanged)
        QObject::connect(page, &CommentController::commentCountChanged, page, countChanged);
    return page;
}

ViewController *CirclePageFactory::messagePage(int comeInFlag, const QString &userId)
{
    auto *page = new MessageController;
    page->setComeInFlag(comeInFlag);
    if (!userId.isEmpty())
        page->setUserID(userId);
    return page;
}

ViewController *CirclePageFactory::userMomentsPage(const QString &userId)
{
    auto *page = new MyAllTopicsViewController;
    page->setUserID(userId);
    return page;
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
