#pragma once

#include "platform/core/ServiceRegistry.h"

#include <QMutex>

#include <memory>
#include <typeinfo>

// Holds the process-wide instance of an outside-service interface: made from
// `Default` on first use, replaceable by tests (a recording fake) or by the
// start-up code (a real implementation). Registered with ServiceRegistry,
// whose reset puts the default back.
template <typename Interface, typename Default>
class SharedService
{
public:
    static Interface &instance()
    {
        registerReset();
        QMutexLocker locker(&lock());
        if (!slot())
            slot() = std::make_unique<Default>();
        return *slot();
    }

    static void replace(std::unique_ptr<Interface> service)
    {
        registerReset();
        QMutexLocker locker(&lock());
        slot() = std::move(service);
    }

private:
    static void registerReset()
    {
        static const bool registered = [] {
            ServiceRegistry::add(typeid(Interface).name(), [] { replace(nullptr); });
            return true;
        }();
        Q_UNUSED(registered)
    }
    static std::unique_ptr<Interface> &slot()
    {
        static std::unique_ptr<Interface> held;
        return held;
    }
    static QMutex &lock()
    {
        static QMutex mutex;
        return mutex;
    }
};
