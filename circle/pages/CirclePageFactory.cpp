/*
 * Builds the pages the circle's lists push, each new and configured but not shown, plus one alert,
 * which is shown. The comment page and the delete alert reach a MomentList only through
 * connections whose receiver or context is that list. Qt drops such connections when the list is
 * destroyed.
 */
#include "circle/pages/CirclePageFactory.h"

#include "circle/MomentList.h"
#include "circle/YMTextData.h"
#include "circle/pages/BrowserViewController.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/MessageController.h"
#include "circle/pages/MyAllTopicsViewController.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/pages/PublishDynamicViewController.h"
#include "platform/ui/AlertView.h"

ViewController *CirclePageFactory::publishPage() { return new PublishDynamicViewController; }

ViewController *CirclePageFactory::commentPage(const YMTextData &textData, int flag, MomentList *moments)
{
    auto *page = new CommentController;
    page->setTextData(textData);
    page->setFlag(flag);
    // Without a list, the page's count changes go nowhere. The flag is passed on as given.
    if (moments)
        QObject::connect(page, &CommentController::commentCountChanged, moments, &MomentList::setCommentCount);
    return page;
}

AlertView *CirclePageFactory::deleteMomentAlert(MomentList *moments, qint64 momentId)
{
    // The alert has "取消" as its cancel button and "删除" as its only other button.
    auto *alert = new AlertView(kDeleteMomentTitle, QString(), QStringLiteral("取消"), {QStringLiteral("删除")});
    // The list is the context object, so the connection and its lambda end with the list.
    QObject::connect(alert, &AlertView::clickedButtonAtIndex, moments, [moments, momentId](int index) {
        // The lambda treats index 0 as cancel; any other index, here only "删除", deletes the
        // moment.
        if (index != 0)
            moments->deleteMoment(momentId);
    });
    alert->show();
    return alert;
}

ViewController *CirclePageFactory::messagePage(int comeInFlag, const QString &userId)
{
    auto *page = new MessageController;
    page->setComeInFlag(comeInFlag);
    // An empty id leaves the page's own default user in place.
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
