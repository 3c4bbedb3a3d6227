#pragma once

#include <QString>
#include <QStringList>

// Loads the first of a module's paths that loads and holds the function it
// exports, for the parts of the app kept out of start-up in modules of their
// own (the camera, Bluetooth LE, the card client). A module stays loaded:
// its code runs what its function made.
class ModuleLoader
{
public:
    // `paths` in the order they are tried; `function` the exported name.
    ModuleLoader(QStringList paths, const char *function);

    // Where a module is looked for: beside the program (where a package puts
    // it), else at `built`, where the build made it.
    static QStringList pathsFor(const QString &built);

    // The exported function, loading the module the first time; null when no
    // path loads or none exports it.
    QFunctionPointer resolve();
    // As resolve(); when no path loads, tells once on standard error what
    // the app goes `without` ("no camera") and why.
    QFunctionPointer resolveOrTell(const char *without);
    // Whether resolve() was called: a module never asked for is not loaded.
    bool tried() const { return m_tried; }
    // Why no path loaded; empty when one did or none was tried yet.
    QString problem() const { return m_problem; }

private:
    QStringList m_paths;
    const char *m_function;
    bool m_tried = false;
    QFunctionPointer m_resolved = nullptr;
    QString m_problem;
    bool m_told = false;
};
