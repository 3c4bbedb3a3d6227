/*
 * Implements the page life cycle: a one-time lazy load, navigation and tab items made on first
 * request, and containers found by walking up the widget parents. Modal presentation is handed to
 * the AppWindow. Appearance is a four-state machine: begin moves to Appearing or Disappearing and
 * calls the will-hook, end moves to Appeared or Disappeared and calls the did-hook with the
 * animated flag saved at begin. Each step then passes on to the visible children.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace {
// A single flag for the whole process, shared by every page.
bool animations = true;
}

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    // Lets the palette's Window colour, set by setBackgroundColor, fill the page.
    setAutoFillBackground(true);
}

ViewController::~ViewController() = default;

void ViewController::pushPage(ViewController *page)
{
    // With no stack the page is deleted here, so handing it over never leaks it.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}

void ViewController::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void ViewController::setAnimationsEnabled(bool enabled) { animations = enabled; }
bool ViewController::animationsEnabled() { return animations; }

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the hook, so a view() call inside viewDidLoad does not run it again.
    m_loaded = true;
    viewDidLoad();
}

QWidget *ViewController::view()
{
    loadViewIfNeeded();
    return this;
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    // The item is made on demand, so the title reaches it even before the page is first shown.
    navigationItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        // The title is copied only when the item is made; a later setTitle does not reach it.
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

ViewController *ViewController::parentViewController() const
{
    // The nearest ViewController ancestor, skipping plain widgets in between.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *vc = qobject_cast<ViewController *>(w))
            return vc;
    }
    return nullptr;
}

NavigationController *ViewController::navigationController() const
{
    // The search starts at the parent, so a NavigationController asking finds an outer one, not
    // itself.
    for (ViewController *vc = parentViewController(); vc; vc = vc->parentViewController()) {
        if (auto *nav = qobject_cast<NavigationController *>(vc))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *vc = parentViewController(); vc; vc = vc->parentViewController()) {
        if (auto *tabs = qobject_cast<TabBarController *>(vc))
            return tabs;
    }
    return nullptr;
}

void ViewController::presentViewController(ViewController *controller, bool animated, std::function<void()> completion)
{
    AppWindow *window = qobject_cast<AppWindow *>(this->window());
    // A page outside any AppWindow uses the key window. Present asserts that one exists, while
    // dismiss does nothing without one.
    if (!window)
        window = AppWindow::keyWindow();
    Q_ASSERT(window);
    window->present(this, controller, animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    AppWindow *window = qobject_cast<AppWindow *>(this->window());
    if (!window)
        window = AppWindow::keyWindow();
    if (window)
        window->dismiss(this, animated, std::move(completion));
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Saved so that endAppearanceTransition passes the same flag to the did-hook.
    m_lastAnimated = animated;
    if (appearing) {
        // The view is loaded first, so viewWillAppear always runs on a loaded page.
        loadViewIfNeeded();
        // A repeated begin in the same direction calls no hook and does not reach the children
        // again.
        if (m_state == Appearing || m_state == Appeared)
            return;
        m_state = Appearing;
        viewWillAppear(animated);
    } else {
        if (m_state == Disappearing || m_state == Disappeared)
            return;
        m_state = Disappearing;
        viewWillDisappear(animated);
    }
    // Children begin after the parent's own will-hook.
    for (ViewController *child : visibleChildViewControllers())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_state == Appearing) {
        m_state = Appeared;
        viewDidAppear(m_lastAnimated);
    } else if (m_state == Disappearing) {
        m_state = Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else {
        // An end with no begin before it touches neither this page nor its children.
        return;
    }
    for (ViewController *child : visibleChildViewControllers())
        child->endAppearanceTransition();
}

QMargins ViewController::barInsets() const
{
    QMargins insets;
    NavigationController *nav = navigationController();
    // With the default EdgeAll (15), both EdgeTop (1) and EdgeBottom (4) are set, so both bars can
    // inset the page.
    if (nav && !nav->isNavigationBarHidden() && nav->navigationBar()->isTranslucent() && (m_extendedEdges & EdgeTop))
        insets.setTop(Screen::kTopBarsHeight);
    TabBarController *tabs = tabBarController();
    if (tabs && tabs->isTabBarVisible() && (m_extendedEdges & EdgeBottom))
        insets.setBottom(Screen::kTabBarHeight);
    return insets;
}
