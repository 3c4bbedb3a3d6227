/*
 * Registers one maker per page route name so that subsystems can open each other's pages by name.
 * Each maker takes the route's arguments and returns a newly built page. Pages that need no
 * arguments share the plain template. The user home page and the profile editor read their
 * arguments in named helpers, and the publish page reads its argument in an inline lambda.
 */
#include "shell/PageRouteTable.h"

#include "account/pages/EditMyInfoController.h"
#include "app/PageRouteNames.h"
#include "app/PreferenceKeys.h"
#include "circle/pages/MyFriendsViewController.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/pages/PublishDynamicViewController.h"
#include "platform/core/UserDefaults.h"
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
    // The arguments are ignored, and every call builds a separate page.
    return [](const PageRoutes::Arguments &) -> ViewController * { return new Page; };
}

// A user's home page; the own one (with its editing) when the id is the
// logged-in user's.
ViewController *userHomePage(const PageRoutes::Arguments &arguments)
{
    auto *page = new MyHomePageController;
    const QString userId = arguments.value(QStringLiteral("userId")).toString();
    // An own id of 0 never matches, so without a stored user every home page opens as someone
    // else's.
    const qint64 ownId = UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
    page->setUserID(userId);
    // The ids are compared as text: own id 42 with userId "42" opens the own page, but userId
    // "042" does not.
    page->setIsMyHomePage(ownId != 0 && userId == QString::number(ownId));
    return page;
}

ViewController *profileEditor(const PageRoutes::Arguments &arguments)
{
    auto *page = new EditMyInfoController;
    // An absent album argument converts to an empty list.
    page->setAlbum(arguments.value(QStringLiteral("album")).toList());
    return page;
}

} // namespace

void PageRouteTable::fill(PageRoutes &routes)
{
    routes.add(PageRouteNames::LoggedInShell, plain<WBTabBarController>());
    routes.add(PageRouteNames::MyFriends, plain<MyFriendsViewController>());
    routes.add(PageRouteNames::PublishDynamic, [](const PageRoutes::Arguments &arguments) -> ViewController * {
        auto *page = new PublishDynamicViewController;
        // An absent imagePath converts to an empty string.
        page->setImagePath(arguments.value(QStringLiteral("imagePath")).toString());
        return page;
    });
    // Plain functions convert to makers just as the lambdas do.
    routes.add(PageRouteNames::UserHomePage, userHomePage);
    routes.add(PageRouteNames::EditMyInfo, profileEditor);
    routes.add(PageRouteNames::Rank, plain<RankViewController>());
    routes.add(PageRouteNames::MyTrafficCard, plain<MyTrafficCardViewController>());
    routes.add(PageRouteNames::DeviceList, plain<DeviceListViewController>());
    routes.add(PageRouteNames::Reminders, plain<RemainderViewController>());
    routes.add(PageRouteNames::SearchAndBind, plain<SearchAndBindViewController>());
}
