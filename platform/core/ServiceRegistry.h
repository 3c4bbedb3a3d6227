#pragma once

#include <functional>
#include <memory>

// The one list of the process's shared services and singletons: each adds,
// on its first use, how it is put back to its first state. Tests reset them
// all between cases from this list; nothing needs to know every service.
class ServiceRegistry
{
public:
    using Reset = std::function<void()>;

    // Adds a reset under `name`; a name added before keeps its first reset,
    // so calling this on every first use after a reset is harmless.
    static void add(const char *name, Reset reset);
    // Runs every reset, in the order they were added.
    static void resetAll();

    // The process's one T, made by `make` on its first use and dropped by a
    // reset, so that the first use after a reset makes a fresh one.
    template <typename T, typename Make>
    static T &single(const char *name, Make make)
    {
        static std::unique_ptr<T> held;
        if (!held) {
            add(name, [] { held.reset(); });
            held.reset(make());
        }
        return *held;
    }
};
