#pragma once

#include "platform/core/ModuleLoader.h"
#include "platform/net/NetworkBackend.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// The app's NetworkBackend, on Qt Network, which lives in a module of its
// own: the module is loaded the first time the app uses the network, so that
// Qt Network is not loaded and relocated at every start. A module that cannot
// be loaded gives a backend of a phone without a network (every exchange
// fails, saying why); why it could not is told once on standard error.
class NetworkModule
{
public:
    // The module beside the program, else the one the build made.
    NetworkModule();
    // The first of `paths` that loads.
    explicit NetworkModule(QStringList paths);
    ~NetworkModule();

    // The backend, loading the module the first time; from any thread (a
    // start that hands its URL to a running instance asks before the event
    // loop runs).
    NetworkBackend &backend();
    // Whether the module is loaded, loading it when it was not tried yet.
    bool load();
    // Why no path loaded; empty when one did or none was tried yet.
    QString problem() const
    {
        QMutexLocker locker(&m_lock);
        return m_module.problem();
    }

    // The process's module, as the app's network users reach it.
    static NetworkModule &shared();

private:
    mutable QMutex m_lock;
    ModuleLoader m_module;
    std::unique_ptr<NetworkBackend> m_backend;
};
