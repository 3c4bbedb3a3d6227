/*
 * These tests check the shared page-route table. A name registered with a maker function opens a
 * fresh page, either pushed onto the navigation stack that holds a given page or presented over
 * it, and the maker receives the route's arguments. The fixture registers "friends" before it
 * builds a shown window whose root controller sits in a navigation stack. `made` counts the
 * maker's calls, so a test can tell whether a lookup ever reached the maker. Misspelled, unknown
 * and removed names open nothing, and a reset of the service registry empties the table.
 */
#include "platform/core/ServiceRegistry.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "tests/support/ShownWindow.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A page built from its route's arguments, which it keeps.
class RoutedPage : public ViewController
{
public:
    // The page keeps exactly what the maker was given, so a test can compare it with what it
    // passed to push or present.
    explicit RoutedPage(PageRoutes::Arguments given)
        : arguments(std::move(given))
    {
    }

    const PageRoutes::Arguments arguments;
};

// A shown window whose root is a navigation stack, and one route,
// "friends", that counts the pages it makes.
class PageRoutesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The maker captures the fixture, so `made` rises once for each page built, whether that
        // page is pushed or presented.
        PageRoutes::shared().add(QStringLiteral("friends"), [this](const PageRoutes::Arguments &arguments) {
            ++made;
            return new RoutedPage(arguments);
        });
        // root becomes the bottom of the stack, so a push from root leaves two controllers: root,
        // then the new page.
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        // A fatal failure inside SetUp skips the test body, so no route is opened if the window
        // never appears.
        ASSERT_TRUE(showUntilAppeared(window));
    }

    // This is null when the top controller is not a RoutedPage, for example when it is still root
    // after a push that opened nothing.
    RoutedPage *top() const { return dynamic_cast<RoutedPage *>(nav->topViewController()); }

    AppWindow *window = new AppWindow;
    ViewController *root = new ViewController;
    NavigationController *nav = nullptr;
    int made = 0;
};

} // namespace

TEST_F(PageRoutesTest, TheArgumentsReachTheMakerAndThePageIsPushedOrPresented)
{
    // The arguments hold an int and a string, so the equality check covers more than one value
    // type.
    const PageRoutes::Arguments arguments{{QStringLiteral("userId"), 10001}, {QStringLiteral("tab"), QStringLiteral("feed")}};
    PageRoutes::shared().push(root, QStringLiteral("friends"), arguments);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->arguments, arguments);
    EXPECT_EQ(nav->viewControllers().size(), 2);

    // No arguments are passed here, so the maker receives an empty set. The page presented from
    // the pushed page shows up as the window's top controller.
    PageRoutes::shared().present(top(), QStringLiteral("friends"));
    auto *presented = dynamic_cast<RoutedPage *>(window->topViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_TRUE(presented->arguments.isEmpty());
    // The count is 2 because one push and one present each made a page.
    EXPECT_EQ(made, 2) << "one new page per opening";
}

TEST_F(PageRoutesTest, AnUnknownNameMakesNothingAndOpensNothing)
{
    PageRoutes &routes = PageRoutes::shared();
    // "Friends" differs from the registered "friends" only in case.
    EXPECT_EQ(routes.make(QStringLiteral("Friends")), nullptr) << "names are exact";
    // "ranking/rank" is never registered, so the stack, root's presented controller and the
    // window's top controller must all stay as they were.
    routes.push(root, QStringLiteral("ranking/rank"));
    routes.present(root, QStringLiteral("ranking/rank"));
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{root});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window->topViewController(), nav);

    // Once the route is removed, the name no longer reaches the maker, so `made` stays 0 for the
    // whole test.
    routes.remove(QStringLiteral("friends"));
    routes.push(root, QStringLiteral("friends"));
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{root}) << "a removed route opens nothing";
    EXPECT_EQ(made, 0);
}

// This is a plain test without the fixture, so it registers its own route and checks the reset
// alone.
TEST(PageRoutes, AResetOfTheServicesEmptiesTheRoutes)
{
    // Each test starts from no routes, so one test's stand-in page never
    // opens in the next.
    PageRoutes::shared().add(QStringLiteral("friends"), [](const PageRoutes::Arguments &) { return new ViewController; });
    // The reset is checked twice: through contains, and through make returning null.
    ServiceRegistry::resetAll();
    EXPECT_FALSE(PageRoutes::shared().contains(QStringLiteral("friends")));
    EXPECT_EQ(PageRoutes::shared().make(QStringLiteral("friends")), nullptr);
}
