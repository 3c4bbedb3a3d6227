/*
 * Holds the process's NetworkBackend, made once from the module's exported maker, or an
 * unavailable backend when no path loads. load, backend and problem take the same lock, so any
 * thread may call them.
 */
#include "platform/net/NetworkModule.h"

#include "platform/net/UnavailableNetworkBackend.h"

#include <QMutexLocker>

namespace {

// The module's one exported function: a new backend, owned by the caller.
constexpr char kMakerName[] = "paceletMakeNetworkBackend";

} // namespace

NetworkModule::NetworkModule()
    : NetworkModule(ModuleLoader::pathsFor(QStringLiteral(PACELET_NET_MODULE)))
{
}

NetworkModule::NetworkModule(QStringList paths)
    : m_module(std::move(paths), kMakerName)
{
}

NetworkModule::~NetworkModule() = default;

NetworkModule &NetworkModule::shared()
{
    // A function-local static is initialized once, on first use, even when several threads reach
    // it together.
    static NetworkModule module;
    return module;
}

bool NetworkModule::load()
{
    QMutexLocker locker(&m_lock);
    return m_module.resolveOrTell("no network");
}

NetworkBackend &NetworkModule::backend()
{
    QMutexLocker locker(&m_lock);
    // The backend is made on the first call only: after a failed load, the unavailable backend
    // stays for the module's whole life.
    if (!m_backend) {
        using Maker = NetworkBackend *(*)();
        if (m_module.resolveOrTell("no network"))
            m_backend.reset(reinterpret_cast<Maker>(m_module.resolve())());
        else
            m_backend = std::make_unique<UnavailableNetworkBackend>(m_module.problem());
    }
    return *m_backend;
}
