#pragma once

#include "platform/ble/BleBackend.h"
#include "platform/core/ModuleLoader.h"

#include <QString>
#include <QStringList>

#include <memory>

// The central manager for real hardware (QtBleBackend, on Qt Bluetooth),
// which lives in a module of its own: the module is loaded when the app
// first makes a manager for real hardware, so that Qt Bluetooth is not
// loaded and relocated at every start, before the first page shows. A module
// that cannot be loaded makes managers of a phone without Bluetooth LE (state
// Unsupported); why it could not is told once on standard error.
class QtBleModule
{
public:
    // The module beside the program, else the one the build made.
    QtBleModule();
    // The first of `paths` that loads.
    explicit QtBleModule(QStringList paths);

    // A new manager from the module (loading it the first time).
    std::unique_ptr<BleBackend> makeBackend();
    // Whether the module is loaded, loading it when it was not tried yet.
    bool load();
    // Why no path loaded; empty when one did or none was tried yet.
    QString problem() const { return m_module.problem(); }

    // The process's module, as BleBackend::create uses it.
    static QtBleModule &shared();

private:
    ModuleLoader m_module;
};
