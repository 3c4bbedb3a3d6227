#pragma once

#include <QFile>
#include <QString>

// Whether a shared object whose file name contains `name` is mapped into this
// process (Linux's /proc/self/maps), for tests of what a step loads.
inline bool isLibraryLoaded(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(name);
}
