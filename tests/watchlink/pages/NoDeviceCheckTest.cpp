/*
 * Checks Home's first appearance against the band search. The fixture registers the
 * search-and-bind route, then makes Home the root of a navigation controller in the test window.
 * With a band advertising and no last watch stored, Home must present the search page once.
 * Closing that page, then pushing and popping another page, must not present it again. With a last
 * watch stored, Home appears with nothing presented.
 */
#include "activity/pages/HomePageViewController.h"
#include "app/PageRouteNames.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "tests/watchlink/pages/BindPageFixture.h"
#include "watchlink/pages/SearchAndBindViewController.h"

namespace {

class SearchAndBindFromHome : public BindPageFixture
{
protected:
    // Home opens the search through its route, as the shell fills it.
    void SetUp() override
    {
        BindPageFixture::SetUp();
        // The route is registered after the base setup and before any Home is built, so Home can
        // reach the search page through it.
        PageRoutes::shared().add(PageRouteNames::SearchAndBind,
                                 [](const PageRoutes::Arguments &) { return new SearchAndBindViewController; });
    }

    HomePageViewController *showHome()
    {
        auto *home = new HomePageViewController;
        nav = new NavigationController(home);
        window->setRootViewController(nav);
        // Runs pending events so that Home's appearance, and anything it presents on it, happens
        // before the caller checks.
        TestEnvironment::processEvents();
        return home;
    }

    NavigationController *nav = nullptr;
};

} // namespace

TEST_F(SearchAndBindFromHome, TheFirstAppearanceWithoutADeviceOpensTheSearchOnce)
{
    startBands(band("Q7R", QStringLiteral("F4A1B2C3D4E5")));
    HomePageViewController *home = showHome();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return home->presentedViewController() != nullptr; }));
    EXPECT_TRUE(qobject_cast<SearchAndBindViewController *>(home->presentedViewController()));

    // Closed without binding: coming into view again does not ask again.
    home->presentedViewController()->dismissViewController(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return home->presentedViewController() == nullptr; }));
    // A push and a pop make the same Home disappear and appear again, which tests a second
    // appearance.
    nav->pushViewController(new ViewController, false);
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(SearchAndBindFromHome, ABoundDeviceKeepsTheHomePage)
{
    defaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    HomePageViewController *home = showHome();
    EXPECT_TRUE(home->isAppeared());
    EXPECT_EQ(home->presentedViewController(), nullptr);
}
