/*
 * Keeps one table of named page makers for the whole process. shared builds it on first use and
 * registers a reset with ServiceRegistry; a reset drops the table, and the next call to shared
 * starts a new, empty one. make builds a page by name, and push and present hand that page to the
 * opening page.
 */
#include "platform/ui/PageRoutes.h"

#include "platform/core/ServiceRegistry.h"
#include "platform/ui/ViewController.h"

#include <QDebug>

#include <memory>

namespace {

std::unique_ptr<PageRoutes> &instance()
{
    static std::unique_ptr<PageRoutes> routes;
    return routes;
}

} // namespace

PageRoutes &PageRoutes::shared()
{
    // The static is initialised only once, so the reset is registered only on the first call, even
    // after later resets.
    static const bool registered = (ServiceRegistry::add("PageRoutes", [] { instance().reset(); }), true);
    Q_UNUSED(registered)
    if (!instance())
        instance() = std::make_unique<PageRoutes>();
    return *instance();
}

void PageRoutes::add(const QString &name, Maker maker) { m_makers.insert(name, std::move(maker)); }

void PageRoutes::remove(const QString &name) { m_makers.remove(name); }

bool PageRoutes::contains(const QString &name) const { return m_makers.contains(name); }

ViewController *PageRoutes::make(const QString &name, const Arguments &arguments) const
{
    const auto maker = m_makers.constFind(name);
    // A route added with an empty maker counts as missing and is not called.
    if (maker == m_makers.cend() || !*maker) {
        qWarning().noquote() << "PageRoutes: no page is routed under" << name;
        return nullptr;
    }
    return (*maker)(arguments);
}

void PageRoutes::push(ViewController *from, const QString &name, const Arguments &arguments) const
{
    // When make returns null, nothing is pushed and `from` is not used.
    if (ViewController *page = make(name, arguments))
        from->pushPage(page);
}

void PageRoutes::present(ViewController *from, const QString &name, const Arguments &arguments) const
{
    if (ViewController *page = make(name, arguments))
        from->presentViewController(page, true);
}
