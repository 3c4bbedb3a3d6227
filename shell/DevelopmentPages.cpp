/*
 * Keeps a fixed table of development pages, each with a name, a tab index and a factory for a new
 * page, and answers lookups against it by exact name. knownNames, contains, tabOf and make all go
 * through find, a linear scan of the table. open also loads the shell's view, checks that the
 * entry's tab exists and holds a NavigationController, and only then selects the tab and pushes a
 * newly made page with animation.
 */
#include "shell/DevelopmentPages.h"

#include "activity/pages/DayChartViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "ranking/pages/GameRankViewController.h"
#include "ranking/pages/GameViewController.h"
#include "ranking/pages/PaceletRankViewController.h"
#include "transit/pages/TrafficRechargeViewController.h"
#include "transit/pages/TrafficTradeQueryController.h"

#include <functional>

namespace {

struct Entry
{
    QString name;
    DevelopmentPages::Tab tab;
    std::function<ViewController *()> make;
};

const QList<Entry> &entries()
{
    // Built once on first use and never changed afterwards, so the entry pointers that find
    // returns stay valid for the whole process.
    static const QList<Entry> table = {
        {QStringLiteral("DayChartViewController"), DevelopmentPages::HomeTab,
         [] { return new DayChartViewController; }},
        {QStringLiteral("PaceletRankViewController"), DevelopmentPages::RankingTab,
         [] { return new PaceletRankViewController; }},
        {QStringLiteral("GameRankViewController"), DevelopmentPages::RankingTab,
         [] { return new GameRankViewController; }},
        {QStringLiteral("GameViewController"), DevelopmentPages::RankingTab,
         [] { return new GameViewController; }},
        {QStringLiteral("TrafficTradeQueryController"), DevelopmentPages::MyTab,
         [] { return new TrafficTradeQueryController; }},
        {QStringLiteral("TrafficRechargeViewController"), DevelopmentPages::MyTab,
         [] { return new TrafficRechargeViewController; }},
    };
    return table;
}

// Returns the first entry whose name matches exactly, with case counting, or null for an unknown
// or empty name.
const Entry *find(const QString &name)
{
    for (const Entry &entry : entries()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace

QStringList DevelopmentPages::knownNames()
{
    QStringList names;
    for (const Entry &entry : entries())
        names.append(entry.name);
    return names;
}

bool DevelopmentPages::contains(const QString &name)
{
    return find(name) != nullptr;
}

int DevelopmentPages::tabOf(const QString &name)
{
    const Entry *entry = find(name);
    return entry ? entry->tab : -1;
}

ViewController *DevelopmentPages::make(const QString &name)
{
    const Entry *entry = find(name);
    return entry ? entry->make() : nullptr;
}

bool DevelopmentPages::open(TabBarController *shell, const QString &name)
{
    const Entry *entry = find(name);
    if (!shell || !entry)
        return false;
    shell->loadViewIfNeeded(); // the tabs are built with the shell's view
    // A tab index past the shell's pages opens nothing. For example, MyTab (3) fails when the
    // shell has only three tabs.
    if (entry->tab >= shell->viewControllers().size())
        return false;
    auto *stack = qobject_cast<NavigationController *>(shell->viewControllers().at(entry->tab));
    if (!stack)
        return false;
    shell->setSelectedIndex(entry->tab);
    // The page is made only after every check has passed, so a failed open makes no page.
    stack->pushViewController(entry->make(), true);
    return true;
}
