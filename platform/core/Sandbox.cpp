#include "platform/core/Sandbox.h"

#include <QDir>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QMutex homeLock;
QString chosenHome;
QSet<QString> madeFolders; // made once per home; callers ask often (the log per entry)

QString defaultHome()
{
    const QString fromEnv = qEnvironmentVariable("PACELET_HOME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Pacelet");
}

} // namespace

QString Sandbox::home()
{
    QMutexLocker locker(&homeLock);
    if (chosenHome.isEmpty())
        chosenHome = QDir(defaultHome()).absolutePath();
    return chosenHome;
}

void Sandbox::setHome(const QString &root)
{
    QMutexLocker locker(&homeLock);
    chosenHome = root.isEmpty() ? QString() : QDir(root).absolutePath();
}

QString Sandbox::subfolder(const char *name)
{
    const QString path = home() + QLatin1Char('/') + QLatin1String(name);
    QMutexLocker locker(&homeLock);
    if (!madeFolders.contains(path) && QDir().mkpath(path))
        madeFolders.insert(path);
    return path;
}

QString Sandbox::documents() { return subfolder("Documents"); }
QString Sandbox::library() { return subfolder("Library"); }
QString Sandbox::tmp() { return subfolder("tmp"); }

QString Sandbox::writeProblem()
{
    for (const char *name : {"Documents", "Library", "tmp"}) {
        const QString folder = home() + QLatin1Char('/') + QLatin1String(name);
        if (!QDir().mkpath(folder))
            return QStringLiteral("cannot make the folder %1").arg(folder);
        QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
        if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
            return QStringLiteral("cannot write in %1: %2").arg(folder, probe.errorString());
    }
    return {};
}
