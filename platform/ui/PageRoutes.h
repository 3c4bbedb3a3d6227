#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>

class ViewController;

// The pages one part of the app opens without knowing their classes: each
// route is a name and a maker that builds a new page from the arguments the
// opening page hands over. The shell fills the routes at start-up, so a page
// opens another subsystem's page by name and never includes its header.
class PageRoutes
{
public:
    using Arguments = QVariantMap;
    using Maker = std::function<ViewController *(const Arguments &arguments)>;

    // The app's routes, used on the main thread; a test's reset empties them.
    static PageRoutes &shared();

    // Adds the route `name`, replacing one of that name.
    void add(const QString &name, Maker maker);
    void remove(const QString &name);
    bool contains(const QString &name) const;

    // A new page for `name`, owned by the caller; null, with one log line,
    // for a name no one added.
    ViewController *make(const QString &name, const Arguments &arguments = {}) const;
    // Makes the page and pushes it onto `from`'s navigation stack, animated
    // (deleted at once without a stack, as ViewController::pushPage does).
    void push(ViewController *from, const QString &name, const Arguments &arguments = {}) const;
    // Makes the page and presents it over `from`, animated.
    void present(ViewController *from, const QString &name, const Arguments &arguments = {}) const;

private:
    QHash<QString, Maker> m_makers;
};
