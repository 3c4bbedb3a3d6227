#pragma once

#include <QString>
#include <QStringList>

class TabBarController;
class ViewController;

// The development switch `pacelet --page NAME`: pages that no control of
// the app opens, each with the tab whose navigation stack it is pushed on.
// The shell selects that tab and pushes a new page once it shows.
class DevelopmentPages
{
public:
    enum Tab { HomeTab = 0, CircleTab = 1, RankingTab = 2, MyTab = 3 };

    static QStringList knownNames();
    static bool contains(const QString &name);
    // The tab of a known name; -1 for any other.
    static int tabOf(const QString &name);
    // A new page of a known name; null for any other.
    static ViewController *make(const QString &name);
    // Selects the page's tab and pushes a new page on it; false when the
    // name is unknown or the tab has no navigation stack.
    static bool open(TabBarController *shell, const QString &name);
};
