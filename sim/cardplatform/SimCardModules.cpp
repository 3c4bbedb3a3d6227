/*
 * Keeps a process-wide installer list behind a mutex. Both live in function-local statics, so
 * modules can register from static initializers in any order. installAll copies the list under the
 * lock and runs each installer outside it.
 */
#include "sim/cardplatform/SimCardModules.h"

#include <mutex>
#include <vector>

namespace {

std::mutex &modulesLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<SimCardModules::Installer> &installers()
{
    static std::vector<SimCardModules::Installer> all;
    return all;
}

} // namespace

bool SimCardModules::add(Installer installer)
{
    std::lock_guard<std::mutex> locker(modulesLock());
    installers().push_back(std::move(installer));
    // Always true, so a call can initialise a static bool.
    return true;
}

void SimCardModules::installAll(CardPlatformSim &sim)
{
    std::vector<Installer> all;
    {
        std::lock_guard<std::mutex> locker(modulesLock());
        all = installers();
    }
    for (const Installer &install : all)
        install(sim);
}
