#pragma once

#include <QMutex>

#include <memory>

// Holds the process-wide instance of an outside-service interface: made from
// `Default` on first use, replaceable by tests (a recording fake) or by the
// start-up code (a real implementation).
template <typename Interface, typename Default>
class SharedService
{
public:
    static Interface &instance()
    {
        QMutexLocker locker(&lock());
        if (!slot())
            slot() = std::make_unique<Default>();
        return *slot();
    }

    static void replace(std::unique_ptr<Interface> service)
    {
        QMutexLocker locker(&lock());
        slot() = std::move(service);
    }

private:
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
