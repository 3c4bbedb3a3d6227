#pragma once

#include <QString>
#include <QStringList>

// Loads the first of a module's paths that loads and holds the function it
// exports, for the parts of the app kept out of start-up in modules of their
// own (the camera, Bluetooth LE). A module stays loaded: its code runs what
// its function made.
class ModuleLoader
{
public:
    // `paths` in the order they are tried; `function` the exported name.
    ModuleLoader(QStringList paths, const char *function);

    // The exported function, loading the module the first time; null when no
    // path loads or none exports it.
    QFunctionPointer resolve();
    // Why no path loaded; empty when one did or none was tried yet.
    QString problem() const { return m_problem; }

private:
    QStringList m_paths;
    const char *m_function;
    bool m_tried = false;
    QFunctionPointer m_resolved = nullptr;
    QString m_problem;
};
