/*
 * Keeps the screens in a function-local list, created on first use, so registrars in other files
 * can add to it during static initialization in any order.
 */
#include "tools/screens/ScreenRegistry.h"

namespace {
std::vector<std::pair<QString, ScreenRegistry::Factory>> &entries()
{
    static std::vector<std::pair<QString, ScreenRegistry::Factory>> list;
    return list;
}
} // namespace

void ScreenRegistry::add(const QString &name, Factory factory)
{
    entries().emplace_back(name, std::move(factory));
}

const std::vector<std::pair<QString, ScreenRegistry::Factory>> &ScreenRegistry::all()
{
    return entries();
}
