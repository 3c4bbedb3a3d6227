/*
 * Runs a stack of pages under a navigation bar. Every push, pop and replacement goes through
 * transition, which sizes the new top page with frameForPage, opens appearance transitions on both
 * pages and refreshes the bar, then either finishes at once or slides one page sideways first. The
 * finish step closes the appearance transitions, hides the page left behind and deletes removed
 * pages. After a push it calls pushEnded, which replays a pop deferred while that push ran.
 * m_stack holds guarded pointers, and m_slides counts running slides so the touch shield stays up
 * until the last one ends.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <QPropertyAnimation>

namespace {
// Length of a push or pop slide, in milliseconds.
constexpr int kPushMs = 300;
}

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
    , m_bar(new NavigationBar(this))
    , m_touchShield(new QWidget(this))
{
    // The shield keeps the touches it takes from the widgets below it.
    m_touchShield->setAttribute(Qt::WA_NoMousePropagation);
    m_touchShield->setObjectName(QStringLiteral("touchShield"));
    // The shield stays hidden until slideStarted shows it for a slide.
    m_touchShield->hide();
    // The back button pops with a slide; if the top page's own push is still running,
    // popViewControllerAnimated defers the pop until it ends.
    connect(m_bar, &NavigationBar::backRequested, this, [this] { popViewControllerAnimated(true); });
    // The root page goes through setViewControllers, which reparents it to the stack; the bar is
    // built there only if the stack's view is already loaded.
    if (root)
        setViewControllers({root});
}

// Only the top page is loaded and placed here, since pages below load when transition brings them
// to the top; the bar is then built, because transition skips it while the view is unloaded.
void NavigationController::viewDidLoad()
{
    if (ViewController *top = topViewController()) {
        top->loadViewIfNeeded();
        top->setGeometry(frameForPage(top));
    }
    refreshBar();
}

// Entries whose QPointer has gone null are skipped, so a page destroyed elsewhere drops out
// without being taken off m_stack.
QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &page : m_stack) {
        if (page)
            out.append(page);
    }
    return out;
}

ViewController *NavigationController::topViewController() const
{
    const auto pages = viewControllers();
    return pages.isEmpty() ? nullptr : pages.last();
}

QList<ViewController *> NavigationController::visibleChildViewControllers() const
{
    // Only the top page is reported as visible; an empty stack reports none.
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

QRect NavigationController::frameForPage(const ViewController *page) const
{
    // A page starts below the bar unless the bar is hidden, or the bar is translucent and the page
    // extends under its top edge. It ends above the tab bar only while a tab bar shows and the
    // page does not extend under its bottom edge. With both bars in force in an 800-high stack,
    // the page spans from kTopBarsHeight to 800 minus kTabBarHeight. The height is clamped at 0
    // for a stack too short for both.
    int top = 0;
    if (!m_barHidden && !(m_bar->isTranslucent() && (page->edgesForExtendedLayout() & EdgeTop)))
        top = Screen::kTopBarsHeight;
    int bottom = height();
    TabBarController *tabs = tabBarController();
    if (tabs && !(page->edgesForExtendedLayout() & EdgeBottom) && tabs->isTabBarVisible())
        bottom -= Screen::kTabBarHeight;
    return QRect(0, top, width(), std::max(0, bottom - top));
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    ViewController *from = topViewController();
    // Old pages missing from the new list are passed to transition, which deletes them once it
    // finishes. A page that is in both lists survives.
    QList<ViewController *> removed;
    for (ViewController *page : viewControllers()) {
        if (!controllers.contains(page))
            removed.append(page);
    }
    m_stack.clear();
    for (ViewController *page : controllers) {
        page->setParent(this);
        // Every new page is hidden; transition shows only the new top.
        page->hide();
        m_stack.append(page);
    }
    transition(from, topViewController(), true, animated, removed);
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    ViewController *from = topViewController();
    controller->setParent(this);
    m_stack.append(controller);
    // The finish step of this transition hands the page to pushEnded, which checks it against
    // m_pushing and m_popWhenPushed.
    m_pushing = controller;
    m_popWhenPushed = false;
    transition(from, controller, true, animated, {});
}

void NavigationController::pushEnded(ViewController *page)
{
    // Runs after every forward transition. A null page, or one other than the running push, is
    // ignored, so only the page's own push clears m_pushing.
    if (!page || page != m_pushing)
        return;
    m_pushing = nullptr;
    if (!m_popWhenPushed)
        return;
    m_popWhenPushed = false;
    // The deferred pop goes through popViewController, which acts only while the page is still on
    // top.
    popViewController(page, m_popAnimated);
}

ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    const auto pages = viewControllers();
    // With one page or none there is nothing below to go back to, so nothing pops.
    if (pages.size() < 2)
        return nullptr;
    // Popping a page in the middle of its own push would leave the push to
    // finish on a page that is gone, hiding the page below.
    if (m_pushing && pages.last() == m_pushing) {
        m_popWhenPushed = true;
        m_popAnimated = animated;
        // Returns the page whose pop waits; it stays on the stack until pushEnded pops it.
        return m_pushing;
    }
    ViewController *popped = pages.last();
    // The page is taken off before transition, so the bar and topViewController already show the
    // page below. It is also passed as removed, so it is deleted when its slide ends.
    m_stack.removeAll(popped);
    transition(popped, topViewController(), false, animated, {popped});
    return popped;
}

void NavigationController::popViewController(ViewController *page, bool animated)
{
    if (page && page == topViewController())
        popViewControllerAnimated(animated);
}

void NavigationController::popToViewController(ViewController *controller, bool animated)
{
    const auto pages = viewControllers();
    const int index = pages.indexOf(controller);
    // A page not in the stack, or one already on top, does nothing. Popping A, B, C, D to B
    // removes C and D at once: D slides out over B, and C is deleted without ever showing.
    if (index < 0 || index == pages.size() - 1)
        return;
    ViewController *from = pages.last();
    const QList<ViewController *> removed = pages.mid(index + 1);
    for (ViewController *page : removed)
        m_stack.removeAll(page);
    transition(from, controller, false, animated, removed);
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const auto pages = viewControllers();
    if (!pages.isEmpty())
        popToViewController(pages.first(), animated);
}

void NavigationController::transition(ViewController *from, ViewController *to, bool forward, bool animated,
                                      QList<ViewController *> removed)
{
    // Off screen the stack makes no appearance calls; it counts as on screen once it has appeared
    // or is visible.
    const bool onScreen = isAppeared() || isVisible();
    // A slide needs two distinct pages, animations enabled and the stack on screen; in every other
    // case the transition finishes at once.
    const bool animate = animated && onScreen && animationsEnabled() && from && to && from != to;
    if (to) {
        // The new page loads only if the stack's view is loaded; otherwise only its geometry is
        // set, and viewDidLoad loads it later.
        if (isViewLoaded())
            to->loadViewIfNeeded();
        to->setGeometry(frameForPage(to));
    }
    // When from and to are the same page, as when a replacement keeps the top, that page gets no
    // appearance calls.
    if (onScreen && from && from != to)
        from->beginAppearanceTransition(false, animate);
    if (onScreen && to && to != from)
        to->beginAppearanceTransition(true, animate);
    // An unloaded stack builds its bar when it loads.
    if (isViewLoaded())
        refreshBar();
    if (to) {
        to->setGeometry(frameForPage(to));
        to->show();
        // The new page goes above its siblings, and the bar above it.
        to->raise();
    }
    m_bar->raise();

    // The finish step may run after a slide, when the stack or any of these pages may be gone, so
    // it holds guarded pointers and copies of the flags.
    QPointer<ViewController> fromPage = from;
    QPointer<ViewController> toPage = to;
    QList<QPointer<ViewController>> gone;
    for (ViewController *page : removed)
        gone.append(page);
    QPointer<NavigationController> stack = this;
    auto finish = [stack, fromPage, toPage, gone, onScreen, animate, forward] {
        // slideEnded pairs with the slideStarted below, which runs only when the transition
        // animates.
        if (stack && animate)
            stack->slideEnded();
        if (onScreen && fromPage && fromPage != toPage)
            fromPage->endAppearanceTransition();
        // The old page is hidden even off screen, so only the top page stays shown.
        if (fromPage && fromPage != toPage)
            fromPage->hide();
        // While the stack itself is appearing, its top page appears with it.
        if (onScreen && toPage && !(stack && stack->isAppearing()))
            toPage->endAppearanceTransition();
        // Removed pages are deleted later, but never the page that ended on top.
        for (const auto &page : gone) {
            if (page && page != toPage)
                page->deleteLater();
        }
        // Only forward transitions report to pushEnded.
        if (stack && forward)
            stack->pushEnded(toPage);
    };
    if (!animate) {
        finish();
        return;
    }
    // The new page slides in from the right on a push; on a pop the old one
    // slides out to the right over the page below.
    QWidget *moving = forward ? static_cast<QWidget *>(to) : static_cast<QWidget *>(from);
    // On a push the page starts one stack width right of its final frame; on a pop it ends there.
    // For a 390-wide stack and a frame at (0, 0), a push slides from (390, 0) to (0, 0).
    const QRect frame = moving->geometry();
    // On a pop the leaving page goes back above the page below, which was raised earlier, so that
    // page is uncovered as the leaving page slides away.
    if (!forward)
        from->raise();
    m_bar->raise();
    slideStarted();
    auto *animation = new QPropertyAnimation(moving, "pos", this);
    animation->setDuration(kPushMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(forward ? frame.topLeft() + QPoint(width(), 0) : frame.topLeft());
    animation->setEndValue(forward ? frame.topLeft() : frame.topLeft() + QPoint(width(), 0));
    // The stack is the connection's context, so finish does not run if the stack is destroyed
    // before the animation ends.
    connect(animation, &QPropertyAnimation::finished, this, finish);
    Animator::start(animation, QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::slideStarted()
{
    // Slides that overlap share one shield, counted here.
    ++m_slides;
    m_touchShield->setGeometry(rect());
    m_touchShield->show();
    m_touchShield->raise();
}

void NavigationController::slideEnded()
{
    // The shield hides only when the last slide ends; resetting the count to 0 keeps it from going
    // negative.
    if (--m_slides > 0)
        return;
    m_slides = 0;
    m_touchShield->hide();
}

void NavigationController::refreshBar()
{
    const auto pages = viewControllers();
    ViewController *top = pages.isEmpty() ? nullptr : pages.last();
    QString backTitle;
    if (pages.size() > 1) {
        // The back title is the title of the page just below the top. An empty title, or one
        // longer than six characters, gives way to a fixed translated label.
        backTitle = pages.at(pages.size() - 2)->navigationItem()->title();
        if (backTitle.isEmpty() || backTitle.size() > 6)
            backTitle = tr("返回");
    }
    // The back button is asked for whenever a page lies below, whatever the back title.
    m_bar->showItem(top ? top->navigationItem() : nullptr, pages.size() > 1, backTitle);
    m_bar->setVisible(!m_barHidden);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated)
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
    // Pages are laid out again, since their frames depend on whether the bar is hidden.
    layoutPages();
}

void NavigationController::layoutPages()
{
    // The bar keeps its full height even while hidden.
    m_bar->setGeometry(0, 0, width(), Screen::kTopBarsHeight);
    // Every page gets a new frame, not just the top one.
    for (ViewController *page : viewControllers())
        page->setGeometry(frameForPage(page));
    m_bar->raise();
    // The shield is resized and kept above the bar, so a slide still running during a resize keeps
    // blocking touches.
    m_touchShield->setGeometry(rect());
    m_touchShield->raise();
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutPages();
}
