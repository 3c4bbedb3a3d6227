/*
 * Builds the four tabs of the logged-in shell from a table of specs. Each spec makes a root page
 * and titles its navigation bar, and that page is wrapped in its own navigation stack. Once the
 * stacks are installed, each stack's tab item gets its title and its two icons. The tab bar's tint
 * is one fixed colour.
 */
#include "shell/WBTabBarController.h"

#include "account/pages/MyViewController.h"
#include "activity/pages/HomePageViewController.h"
#include "circle/pages/SocialCircleController.h"
#include "platform/core/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "ranking/pages/RankViewController.h"

#include <functional>

namespace {

// The navigation title and the tab title can differ: Home shows "today" above its page and
// "homePageTab" under its icon.
struct TabSpec
{
    std::function<ViewController *()> makeRoot;
    QString navigationTitle;
    QString tabTitle;
    // image is the icon's resource name when the tab is not selected; selectedImage is the one
    // used when it is.
    const char *image;
    const char *selectedImage;
};

} // namespace

WBTabBarController::WBTabBarController(QWidget *parent)
    : TabBarController(parent)
{
}

QColor WBTabBarController::tintColor()
{
    // On a 0–255 scale this is about red 217, green 59, blue 26, fully opaque.
    return QColor::fromRgbF(0.85f, 0.23f, 0.1f, 1.0f);
}

void WBTabBarController::viewDidLoad()
{
    // The base class loads first; the tabs are built after it.
    TabBarController::viewDidLoad();
    initSubControllers();
}

void WBTabBarController::initSubControllers()
{
    const TabSpec tabs[] = {
        {[] { return new HomePageViewController; }, Localized::text("today"), Localized::text("homePageTab"),
         "homeHomeD_icon", "homeHomeT_icon"},
        {[] { return new SocialCircleController; }, Localized::text("circle"), Localized::text("circle"),
         "homeCircleD_icon", "homeCircleT_icon"},
        // The Ranking title is fixed text in every language.
        {[] { return new RankViewController; }, QStringLiteral("排行榜"), Localized::text("homeRanking"),
         "homeRankD_icon", "homeRankT_icon"},
        {[] { return new MyViewController; }, Localized::text("mine"), Localized::text("mine"), "homeMyD_icon",
         "homeMyT_icon"},
    };

    QList<ViewController *> stacks;
    for (const TabSpec &tab : tabs) {
        ViewController *root = tab.makeRoot();
        root->navigationItem()->setTitle(tab.navigationTitle);
        stacks.append(new NavigationController(root));
    }
    setViewControllers(stacks);
    tabBar()->setTintColor(tintColor());

    // Index i in stacks matches tabs[i], because the stacks were appended in the table's order.
    for (int i = 0; i < stacks.size(); ++i) {
        // The tab item is read from the navigation stack that the tab bar holds, not from its root
        // page.
        TabBarItem *item = stacks.at(i)->tabBarItem();
        item->setTitle(tabs[i].tabTitle);
        item->setImageName(QString::fromLatin1(tabs[i].image));
        item->setSelectedImageName(QString::fromLatin1(tabs[i].selectedImage));
        // The icons keep their own colours instead of taking the tint.
        item->setDrawsOriginalColors(true);
    }
}
