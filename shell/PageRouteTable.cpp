#include "shell/PageRouteTable.h"

#include "app/PageRouteNames.h"
#include "circle/pages/MyFriendsViewController.h"
#include "circle/pages/PublishDynamicViewController.h"
#include "platform/ui/PageRoutes.h"
#include "ranking/pages/RankViewController.h"
#include "shell/WBTabBarController.h"
#include "transit/pages/MyTrafficCardViewController.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/RemainderViewController.h"
#include "watchlink/pages/SearchAndBindViewController.h"

namespace {

// A route to a page built without arguments.
template <typename Page>
PageRoutes::Maker plain()
{
    return [](const PageRoutes::Arguments &) -> ViewController * { return new Page; };
}

} // namespace

void PageRouteTable::fill(PageRoutes &routes)
{
    routes.add(PageRouteNames::LoggedInShell, plain<WBTabBarController>());
    routes.add(PageRouteNames::MyFriends, plain<MyFriendsViewController>());
    routes.add(PageRouteNames::PublishDynamic, [](const PageRoutes::Arguments &arguments) -> ViewController * {
        auto *page = new PublishDynamicViewController;
        page->setImagePath(arguments.value(QStringLiteral("imagePath")).toString());
        return page;
    });
    routes.add(PageRouteNames::Rank, plain<RankViewController>());
    routes.add(PageRouteNames::MyTrafficCard, plain<MyTrafficCardViewController>());
    routes.add(PageRouteNames::DeviceList, plain<DeviceListViewController>());
    routes.add(PageRouteNames::Reminders, plain<RemainderViewController>());
    routes.add(PageRouteNames::SearchAndBind, plain<SearchAndBindViewController>());
}
