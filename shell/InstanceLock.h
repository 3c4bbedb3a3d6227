#pragma once

#include <QLockFile>
#include <QString>

// One app per data folder: the first start holds a lock file in the folder
// for as long as it runs, so a later start knows that the store and the
// preferences there belong to a running app (two apps would each write back
// their own preferences, undoing the other's). A lock left by an app that
// ended without letting go is taken over.
class InstanceLock
{
public:
    enum class Outcome {
        Held,          // this start holds the folder
        RunsElsewhere, // a running app holds it
        Unavailable,   // the lock file cannot be made (the folder is not writable)
    };

    static inline const QString kFileName = QStringLiteral(".pacelet.lock");

    explicit InstanceLock(const QString &folder);

    // Takes the lock, waiting up to `waitMs` for a running app to let go.
    Outcome take(int waitMs = 0);
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_file;
};
