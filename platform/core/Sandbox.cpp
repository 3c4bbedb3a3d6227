#include "platform/core/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
    if (!madeFolders.contains(path) && makePrivateFolder(path))
        madeFolders.insert(path);
    return path;
}

bool Sandbox::makePrivateFolder(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !makePrivateFolder(parent))
        return false;
    // Made, then narrowed before anything is written in it.
    return (QDir().mkdir(absolute) || QFileInfo(absolute).isDir()) && QFile::setPermissions(absolute, kOwnerOnlyFolder);
}

bool Sandbox::openPrivateFile(QFileDevice &file, QIODevice::OpenMode mode)
{
    // A QFile makes a new file with its mode; a QSaveFile's temporary file
    // is narrowed before anything is written to it, and the rename keeps it.
    auto *plain = qobject_cast<QFile *>(&file);
    const bool opened = plain ? plain->open(mode, kOwnerOnlyFile) : file.open(mode);
    return opened && file.setPermissions(kOwnerOnlyFile);
}

bool Sandbox::makePrivate(const QString &path)
{
    const QFileInfo top(path);
    // A link's target is not the app's to change, and a mode set through
    // the link would land on it.
    if (top.isSymLink() || !top.exists())
        return false;
    bool narrowed = QFile::setPermissions(path, top.isDir() ? kOwnerOnlyFolder : kOwnerOnlyFile);
    if (!top.isDir())
        return narrowed;
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isSymLink())
            continue; // its target is not the app's to change
        narrowed = QFile::setPermissions(entry.filePath(), entry.isDir() ? kOwnerOnlyFolder : kOwnerOnlyFile)
                   && narrowed;
    }
    return narrowed;
}

QString Sandbox::documents() { return subfolder("Documents"); }
QString Sandbox::library() { return subfolder("Library"); }
QString Sandbox::tmp() { return subfolder("tmp"); }

QString Sandbox::writeProblem()
{
    if (!makePrivateFolder(home()) || !QFile::setPermissions(home(), kOwnerOnlyFolder))
        return QStringLiteral("cannot make the folder %1").arg(home());
    for (const char *name : {"Documents", "Library", "tmp"}) {
        const QString folder = home() + QLatin1Char('/') + QLatin1String(name);
        if (!makePrivateFolder(folder) || !QFile::setPermissions(folder, kOwnerOnlyFolder))
            return QStringLiteral("cannot make the folder %1").arg(folder);
        QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
        if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
            return QStringLiteral("cannot write in %1: %2").arg(folder, probe.errorString());
    }
    return {};
}
