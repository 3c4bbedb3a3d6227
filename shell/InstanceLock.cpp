#include "shell/InstanceLock.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFileInfo>

InstanceLock::InstanceLock(const QString &folder)
    : m_path(QDir(folder).filePath(kFileName))
    , m_file(m_path)
{
    // Only an app that has ended leaves a lock to take over, however long
    // the running one has held it.
    m_file.setStaleLockTime(0);
}

InstanceLock::Outcome InstanceLock::take(int waitMs)
{
    Sandbox::makePrivateFolder(QFileInfo(m_path).absolutePath());
    if (m_file.tryLock(waitMs)) {
        // The lock file is made with the umask's mode: narrowed like every
        // other file in the data folder.
        Sandbox::makePrivate(m_path);
        return Outcome::Held;
    }
    return m_file.error() == QLockFile::LockFailedError ? Outcome::RunsElsewhere : Outcome::Unavailable;
}
