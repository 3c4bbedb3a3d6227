/*
 * Runs the tab shell. setViewControllers adopts the children, hands their items to the TabBar and
 * selects the first; taps on the bar come back through setSelectedIndex. Only the selected child
 * is shown, sized to the whole controller, with the bar raised over its bottom. When the shell is
 * on screen or appearing, a tab switch brackets the hide and the show with appearance transitions,
 * and m_selected and the bar's checked button are kept in step.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

TabBarController::TabBarController(QWidget *parent)
    : ViewController(parent)
    , m_bar(new TabBar(this))
{
    connect(m_bar, &TabBar::tapped, this, &TabBarController::setSelectedIndex);
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    // Old children missing from the new list are deleted later; those kept are adopted again
    // below.
    for (const auto &child : m_children) {
        if (child && !controllers.contains(child))
            child->deleteLater();
    }
    m_children.clear();
    QList<TabBarItem *> items;
    for (ViewController *child : controllers) {
        child->setParent(this);
        child->hide();
        m_children.append(child);
        items.append(child->tabBarItem());
    }
    m_bar->setItems(items);
    // Reset so that selecting 0 is not taken as the same index and skipped. With an empty list, 0
    // is out of range and the bar is left with nothing selected.
    m_selected = -1;
    setSelectedIndex(0);
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &child : m_children)
        out.append(child);
    return out;
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_children.size() ? m_children.at(m_selected).data() : nullptr;
}

bool TabBarController::isTabBarVisible() const
{
    return !m_bar->isHidden();
}

void TabBarController::setSelectedIndex(int index)
{
    // A refused or repeated index still resyncs the bar: its checkable buttons toggle themselves
    // when clicked, and this undoes that toggle.
    if (index < 0 || index >= m_children.size() || index == m_selected) {
        m_bar->setSelectedIndex(m_selected);
        return;
    }
    ViewController *from = selectedViewController();
    ViewController *to = m_children.at(index);
    // While the tabs themselves are appearing, the chosen tab's appearance
    // ends with theirs.
    const bool appeared = isAppeared();
    const bool onScreen = appeared || isAppearing();
    if (onScreen && from)
        from->beginAppearanceTransition(false, false);
    m_selected = index;
    m_bar->setSelectedIndex(index);
    // The page is loaded and sized to the whole shell before it shows, so it appears at its final
    // frame.
    to->loadViewIfNeeded();
    to->setGeometry(rect());
    if (onScreen)
        to->beginAppearanceTransition(true, false);
    to->show();
    // Keeps the bar above the page that was just shown.
    m_bar->raise();
    if (from) {
        from->hide();
        if (onScreen)
            from->endAppearanceTransition();
    }
    if (appeared)
        to->endAppearanceTransition();
}

QList<ViewController *> TabBarController::visibleChildViewControllers() const
{
    if (ViewController *selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::layoutChildren()
{
    for (const auto &child : m_children) {
        if (child)
            child->setGeometry(rect());
    }
    // The bar takes Screen::kTabBarHeight at the bottom, while each child fills the whole rect,
    // under the bar too.
    m_bar->setGeometry(0, height() - Screen::kTabBarHeight, width(), Screen::kTabBarHeight);
    m_bar->raise();
}

void TabBarController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutChildren();
}
