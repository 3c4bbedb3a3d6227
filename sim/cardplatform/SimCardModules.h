#pragma once

#include <functional>

class CardPlatformSim;

// Handler groups of the simulated platform register here from their own
// files, with a static object:
//     static const bool registered = SimCardModules::add([](CardPlatformSim &sim) { sim.addHandler(...); });
// and every CardPlatformSim made with modules installs them all.
class SimCardModules
{
public:
    using Installer = std::function<void(CardPlatformSim &)>;
    static bool add(Installer installer);
    static void installAll(CardPlatformSim &sim);
};
