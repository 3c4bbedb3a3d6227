/*
 * Drives NavigationController, TabBarController and modal presentation on an AppWindow, checking
 * the order of page life-cycle calls, when pages load, appear and are freed, where pages are laid
 * out, and which bar items take taps. JournalPage writes each life-cycle call, and optionally its
 * first paint, into the QStringList held by a Shown. Each test roots a container in that Shown's
 * window and shows it, either waiting with showUntilAppeared or returning at once from
 * makeKeyAndVisible to test work done before the first frame. QPointer handles tell whether a page
 * or view was deleted, checked after events have run.
 */
#include "platform/core/ManualTime.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page that writes its life-cycle calls to a shared journal.
class JournalPage : public ViewController
{
public:
    // The journal is only pointed to, so it must outlive the page; in these tests it belongs to
    // the same Shown as the window.
    JournalPage(QString name, QStringList *journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }

    // Off by default, so paints are journalled only in the test that checks the first frame
    // against didAppear.
    bool journalsFirstPaint = false;

protected:
    void viewDidLoad() override { *m_journal << m_name + ".load"; }
    void viewWillAppear(bool) override { *m_journal << m_name + ".willAppear"; }
    void viewDidAppear(bool) override { *m_journal << m_name + ".didAppear"; }
    void viewWillDisappear(bool) override { *m_journal << m_name + ".willDisappear"; }
    void viewDidDisappear(bool) override { *m_journal << m_name + ".didDisappear"; }
    // Logs only the first paint after the flag is set, then marks the page painted so later paints
    // add nothing.
    void paintEvent(QPaintEvent *) override
    {
        if (journalsFirstPaint && !m_painted)
            *m_journal << m_name + ".firstPaint";
        m_painted = true;
    }

private:
    QString m_name;
    QStringList *m_journal;
    bool m_painted = false;
};

// Holds the journal and a window made on the heap. The journal is declared first, so it exists
// before the window and every page that writes to it.
struct Shown
{
    QStringList journal;
    AppWindow *window = new AppWindow;
};

} // namespace

TEST(PageContainers, PushAndPopRunTheLifeCycleInOrderAndDeleteThePoppedPage)
{
    Shown s;
    auto *root = new JournalPage("root", &s.journal);
    auto *nav = new NavigationController(root);
    s.window->setRootViewController(nav);
    ASSERT_TRUE(showUntilAppeared(s.window));
    // The whole life cycle of the root runs while the window is shown, before any push.
    EXPECT_EQ(s.journal, (QStringList{"root.load", "root.willAppear", "root.didAppear"}));

    s.journal.clear();
    QPointer<JournalPage> detail = new JournalPage("detail", &s.journal);
    nav->pushViewController(detail, true);
    // Both pages overlap: the new page loads first, both will-calls come before both did-calls,
    // and the outgoing page is always told before the incoming one.
    EXPECT_EQ(s.journal, (QStringList{"detail.load", "root.willDisappear", "detail.willAppear", "root.didDisappear",
                                      "detail.didAppear"}));
    EXPECT_EQ(detail->navigationController(), nav);

    s.journal.clear();
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
    QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
    EXPECT_EQ(s.journal, (QStringList{"detail.willDisappear", "root.willAppear", "detail.didDisappear", "root.didAppear"}));
    TestEnvironment::processEvents();
    // Events run before the check, so the popped page may be freed from the event loop rather than
    // inside the click.
    EXPECT_TRUE(detail.isNull()) << "a popped page is freed";
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST(PageContainers, PagesExtendUnderATranslucentBarUnlessTheyOptOut)
{
    Shown s;
    auto *root = new ViewController;
    auto *nav = new NavigationController(root);
    s.window->setRootViewController(nav);
    ASSERT_TRUE(showUntilAppeared(s.window));
    // A default page extends under the bars, so its frame is the whole screen.
    EXPECT_EQ(root->geometry(), QRect(0, 0, Screen::width(), Screen::height()));

    auto *opaque = new ViewController;
    // Opting out of every edge puts the page's top below the bars, at Screen::kTopBarsHeight.
    opaque->setEdgesForExtendedLayout(ViewController::EdgeNone);
    nav->pushViewController(opaque, false);
    EXPECT_EQ(opaque->geometry().top(), Screen::kTopBarsHeight);

    nav->setNavigationBarHidden(true);
    // With the bar hidden, even an opted-out page starts at the top.
    EXPECT_EQ(opaque->geometry().top(), 0);
    EXPECT_FALSE(nav->navigationBar()->isVisible());
}

TEST(PageContainers, NavigationBarShowsTitleAndTappableItems)
{
    Shown s;
    auto *root = new ViewController;
    int taps = 0;
    root->navigationItem()->setTitle(QStringLiteral("今天"));
    // The third argument is the name that buttonNamed looks up, while the first is the shown
    // title.
    root->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("同步", [&] { ++taps; }, "sync"));
    auto *nav = new NavigationController(root);
    s.window->setRootViewController(nav);
    ASSERT_TRUE(showUntilAppeared(s.window));
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("今天"));
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr) << "no back button on the root page";
    QAbstractButton *sync = nav->navigationBar()->buttonNamed("sync");
    ASSERT_NE(sync, nullptr);
    QTest::mouseClick(sync, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(PageContainers, ATitleViewShowsOnlyWhileItsPageIsOnTop)
{
    Shown s;
    auto *root = new ViewController;
    root->navigationItem()->setTitle(QStringLiteral("竞赛"));
    auto *nav = new NavigationController(root);
    s.window->setRootViewController(nav);
    ASSERT_TRUE(showUntilAppeared(s.window));

    auto *review = new ViewController;
    QPointer<QPushButton> titleButton = new QPushButton(QStringLiteral("赛程回顾 ▼"));
    review->navigationItem()->setTitleView(titleButton);
    nav->pushViewController(review, false);
    ASSERT_TRUE(titleButton->isVisible());
    // The bar's text title is a QLabel named "navigationTitle"; it is hidden while a title view
    // stands in for it.
    auto *title = nav->navigationBar()->findChild<QLabel *>(QStringLiteral("navigationTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->isVisible());

    auto *text = new ViewController;
    text->navigationItem()->setTitle(QStringLiteral("规则"));
    nav->pushViewController(text, false);
    EXPECT_FALSE(titleButton->isVisible()) << "a pushed page shows its own title";
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("规则"));

    // Popping is checked one page at a time: the title view comes back with its own page, and the
    // label only once the root is on top.
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(titleButton->isVisible()) << "back on the page that owns it";
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("竞赛"));
    TestEnvironment::processEvents();
    // The QPointer goes null once events run, so the title view is deleted along with the page
    // that owned it.
    EXPECT_TRUE(titleButton.isNull()) << "the title view goes with its page";
}

TEST(PageContainers, PresentCoversTheWindowAndDismissFreesThePage)
{
    Shown s;
    auto *root = new JournalPage("root", &s.journal);
    s.window->setRootViewController(root);
    ASSERT_TRUE(showUntilAppeared(s.window));
    s.journal.clear();

    QPointer<JournalPage> modal = new JournalPage("modal", &s.journal);
    bool completed = false;
    root->presentViewController(modal, true, [&] { completed = true; });
    // The completion has run by the time presentViewController returns, with no events processed.
    EXPECT_TRUE(completed);
    EXPECT_EQ(s.window->topViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    // A presented page takes the whole window, bars and all.
    EXPECT_EQ(modal->geometry(), s.window->rect());
    EXPECT_EQ(s.journal, (QStringList{"modal.load", "root.willDisappear", "modal.willAppear", "root.didDisappear",
                                      "modal.didAppear"}));

    // A page that already presents one hands a new presentation to it.
    auto *second = new JournalPage("second", &s.journal);
    // Although root is asked, the page on top of its presentation chain, modal, becomes the
    // presenter.
    root->presentViewController(second, false);
    EXPECT_EQ(second->presentingViewController(), modal);

    s.journal.clear();
    // Dismissing from root also frees modal, since it is checked null once events have run.
    root->dismissViewController(false);
    TestEnvironment::processEvents();
    EXPECT_TRUE(modal.isNull());
    EXPECT_EQ(s.window->topViewController(), root);
    EXPECT_TRUE(s.journal.contains("root.didAppear"));
}

TEST(PageContainers, DismissingWhatAPageInsideAStackPresentedShowsTheStackAgain)
{
    Shown s;
    auto *root = new JournalPage("root", &s.journal);
    auto *nav = new NavigationController(root);
    auto *inner = new JournalPage("inner", &s.journal);
    nav->pushViewController(inner, false);
    s.window->setRootViewController(nav);
    ASSERT_TRUE(showUntilAppeared(s.window));

    QPointer<JournalPage> modal = new JournalPage("modal", &s.journal);
    // Presenting from a page inside the stack hides the whole stack, not just that page.
    inner->presentViewController(modal, false);
    EXPECT_FALSE(nav->isVisible());
    s.journal.clear();
    inner->dismissViewController(false);
    TestEnvironment::processEvents();
    EXPECT_TRUE(modal.isNull());
    EXPECT_TRUE(nav->isVisible());
    EXPECT_TRUE(inner->isVisible());
    // Both the stack and its top page count as appeared again, not merely visible.
    EXPECT_TRUE(nav->isAppeared());
    EXPECT_TRUE(inner->isAppeared());
    EXPECT_TRUE(s.journal.contains("inner.didAppear"));
}

TEST(PageContainers, TheRootPageHasAppearedOnceTheWindowsFirstFrameIsPainted)
{
    Shown s;
    auto *root = new JournalPage("root", &s.journal);
    root->journalsFirstPaint = true;
    s.window->setRootViewController(root);
    // makeKeyAndVisible returns before anything is painted, so the appear calls can be checked in
    // two steps.
    s.window->makeKeyAndVisible();
    EXPECT_EQ(s.journal, (QStringList{"root.load", "root.willAppear"})) << "nothing on screen yet";
    ASSERT_TRUE(TestEnvironment::waitUntil([root] { return root->isAppeared(); }));
    // didAppear follows the first paint of the page, so it marks a frame truly on screen.
    EXPECT_EQ(s.journal, (QStringList{"root.load", "root.willAppear", "root.firstPaint", "root.didAppear"}));

    // A window already on screen lets a new root appear at once.
    s.journal.clear();
    auto *next = new JournalPage("next", &s.journal);
    s.window->setRootViewController(next);
    // The old root finishes disappearing before the new one even loads, and the new root appears
    // without waiting for a paint.
    EXPECT_EQ(s.journal, (QStringList{"root.willDisappear", "root.didDisappear", "next.load", "next.willAppear",
                                      "next.didAppear"}));
}

TEST(PageContainers, ATabChosenBeforeTheFirstFrameAppearsWithTheTabs)
{
    Shown s;
    auto *tabs = new TabBarController;
    auto *a = new JournalPage("a", &s.journal);
    auto *b = new JournalPage("b", &s.journal);
    tabs->setViewControllers({a, b});
    s.window->setRootViewController(tabs);
    s.window->makeKeyAndVisible();
    // The tab is chosen after the window is asked to show but before its first frame.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(b->isAppeared()) << "the tabs themselves have not appeared yet";
    ASSERT_TRUE(TestEnvironment::waitUntil([tabs] { return tabs->isAppeared(); }));
    EXPECT_TRUE(b->isAppeared());
    EXPECT_FALSE(a->isAppeared());
    EXPECT_EQ(s.journal.filter(QRegularExpression("^b\\.(load|will|did)")),
              (QStringList{"b.load", "b.willAppear", "b.didAppear"}));
    // Tab a was told it would appear, then told it was leaving, and never got didAppear; its load
    // is not filtered in.
    EXPECT_EQ(s.journal.filter(QRegularExpression("^a\\.(will|did)")),
              (QStringList{"a.willAppear", "a.willDisappear", "a.didDisappear"}));
}

TEST(PageContainers, APagePushedBeforeTheFirstFrameAppearsWithTheStack)
{
    Shown s;
    auto *root = new JournalPage("root", &s.journal);
    auto *nav = new NavigationController(root);
    s.window->setRootViewController(nav);
    s.window->makeKeyAndVisible();
    auto *detail = new JournalPage("detail", &s.journal);
    // Pushed before the first frame, the detail page waits for the stack to appear.
    nav->pushViewController(detail, false);
    EXPECT_FALSE(detail->isAppeared()) << "the stack has not appeared yet";
    ASSERT_TRUE(TestEnvironment::waitUntil([nav] { return nav->isAppeared(); }));
    EXPECT_TRUE(detail->isAppeared());
    EXPECT_EQ(s.journal.filter(QRegularExpression("^detail\\.")),
              (QStringList{"detail.load", "detail.willAppear", "detail.didAppear"}));
}

TEST(PageContainers, TabSelectionSwapsTheVisiblePage)
{
    Shown s;
    auto *tabs = new TabBarController;
    auto *a = new JournalPage("a", &s.journal);
    auto *b = new JournalPage("b", &s.journal);
    a->tabBarItem()->setTitle("A");
    b->tabBarItem()->setTitle("B");
    tabs->setViewControllers({a, b});
    s.window->setRootViewController(tabs);
    ASSERT_TRUE(showUntilAppeared(s.window));
    EXPECT_TRUE(a->isAppeared());
    // Tab b has not even loaded its view, since it was never shown.
    EXPECT_FALSE(b->isViewLoaded()) << "a tab loads when first shown";

    // Tapping the second tab's button selects it, makes b appear and a disappear, and checks that
    // button.
    QTest::mouseClick(tabs->tabBar()->buttonAt(1), Qt::LeftButton);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(b->isAppeared());
    EXPECT_FALSE(a->isAppeared());
    EXPECT_TRUE(tabs->tabBar()->buttonAt(1)->isChecked());

    // Hiding the bar widget directly is enough for isTabBarVisible to report false.
    tabs->tabBar()->hide();
    EXPECT_FALSE(tabs->isTabBarVisible());
}

TEST(PageContainers, AStackInATabNeverChosenLoadsNothingUntilChosen)
{
    Shown s;
    auto *tabs = new TabBarController;
    auto *a = new JournalPage("a", &s.journal);
    auto *b = new JournalPage("b", &s.journal);
    b->navigationItem()->setTitle("Second");
    auto *stackB = new NavigationController(b);
    // Each tab holds its own stack; b sits inside stackB, which is never chosen until the click
    // below.
    tabs->setViewControllers({new NavigationController(a), stackB});
    s.window->setRootViewController(tabs);
    ASSERT_TRUE(showUntilAppeared(s.window));
    EXPECT_TRUE(a->isAppeared());
    EXPECT_FALSE(b->isViewLoaded());
    EXPECT_FALSE(s.journal.contains("b.load"));

    QTest::mouseClick(tabs->tabBar()->buttonAt(1), Qt::LeftButton);
    EXPECT_TRUE(b->isAppeared());
    EXPECT_EQ(s.journal.filter(QRegularExpression("^b\\.")), (QStringList{"b.load", "b.willAppear", "b.didAppear"}));
    // The stack's bar shows the title of its root page once the tab is first chosen.
    EXPECT_EQ(stackB->navigationBar()->findChild<QLabel *>(QStringLiteral("navigationTitle"))->text(), "Second");
    // The page's frame is the one stackB computes for it, so layout ran when the tab first showed.
    EXPECT_EQ(b->geometry(), stackB->frameForPage(b));
}

namespace {

// A page whose bar carries one counted item, as "发送" or a menu button is.
ViewController *pageWithBarItem(const QString &name, int *taps)
{
    auto *page = new ViewController;
    // The name serves both as the button's text and as the name buttonNamed finds; the counter is
    // captured by pointer, so it must outlive the page.
    page->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle(name, [taps] { ++*taps; }, name));
    return page;
}

} // namespace

// A quick second tap on the bar's right item, while the page that took the
// first one slides in or out, must not reach the item that comes into view.
TEST(PageContainers, TapsWhileAPageSlidesInOrOutReachNothing)
{
    Shown s;
    ManualTime time;
    // Slides are turned on here, so the pushes and pops below take time on the ManualTime clock.
    ViewController::setAnimationsEnabled(true);
    int menuTaps = 0;
    int sendTaps = 0;
    auto *nav = new NavigationController(pageWithBarItem("menu", &menuTaps));
    s.window->setRootViewController(nav);
    ASSERT_TRUE(showUntilAppeared(s.window));
    NavigationBar *bar = nav->navigationBar();
    // One point in the bar's coordinates is reused for every tap, so each tap lands where the
    // right item of whichever page is on top would be.
    const QPoint rightItem = bar->buttonNamed("menu")->geometry().center();

    nav->pushViewController(pageWithBarItem("send", &sendTaps), true);
    // After 100 ms the page is still sliding in, and the tap must reach neither item.
    time.advance(100);
    FingerDrag::tap(bar, rightItem);
    EXPECT_EQ(sendTaps + menuTaps, 0) << "a tap while the page slides in";
    // At 350 ms in all, the push has ended and the new page's item takes the tap.
    time.advance(250);
    FingerDrag::tap(bar, rightItem);
    EXPECT_EQ(sendTaps, 1) << "the page that came in takes taps";

    nav->popViewControllerAnimated(true);
    time.advance(100);
    FingerDrag::tap(bar, rightItem);
    EXPECT_EQ(menuTaps, 0) << "a tap while the page slides out";
    time.advance(250);
    // Events run after the pop's time is up so that the pop has finished before the tap.
    TestEnvironment::processEvents();
    FingerDrag::tap(bar, rightItem);
    EXPECT_EQ(menuTaps, 1);
    EXPECT_EQ(sendTaps, 1);
}

namespace {

// A page that closes itself as it loads, as a page does that finds what it
// needs missing.
class SelfClosingPage : public ViewController
{
protected:
    // Pops from viewDidLoad, which runs during the push, so the pop is asked for before the push
    // has ended.
    void viewDidLoad() override { navigationController()->popViewControllerAnimated(true); }
};

} // namespace

// The push ends first; the page then closes and the page below it shows.
TEST(PageContainers, APageThatClosesItselfWhileItIsPushedClosesAfterThePush)
{
    // Runs once without slides and once with them, since the push's end comes at a different time
    // in each.
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        Shown s;
        ManualTime time;
        ViewController::setAnimationsEnabled(animated);
        auto *root = new JournalPage("root", &s.journal);
        auto *nav = new NavigationController(root);
        s.window->setRootViewController(nav);
        ASSERT_TRUE(showUntilAppeared(s.window));

        QPointer<ViewController> closing = new SelfClosingPage;
        nav->pushViewController(closing, true);
        // 700 ms covers both the push and the pop that follows it when slides are on.
        time.advance(700);
        TestEnvironment::processEvents();
        EXPECT_TRUE(closing.isNull());
        EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{root});
        EXPECT_TRUE(root->isVisible());
        EXPECT_TRUE(root->isAppeared());
        // The root is back at the origin, so neither slide leaves it offset.
        EXPECT_EQ(root->pos(), QPoint(0, 0));
    }
}
