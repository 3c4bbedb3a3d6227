#pragma once

#include <QString>

#include <functional>
#include <memory>

class QThread;

// SQLite's quick check of a store file, run on a thread of its own with a
// read-only connection of its own: it reads every page, so on a store of a
// year of minute records it takes about a tenth of a second, which a launch
// should not wait for. The finding reaches the application's thread.
class StoreIntegrityCheck
{
public:
    // What the check found: empty when the store is sound or could not be
    // read at all (the store's own connection reports that).
    using Done = std::function<void(const QString &damage)>;

    // Starts the check of `path`; `done` runs on the application's thread
    // unless this object is gone by then.
    StoreIntegrityCheck(const QString &path, Done done);
    // Waits for the check to finish; `done` does not run after this.
    ~StoreIntegrityCheck();

    StoreIntegrityCheck(const StoreIntegrityCheck &) = delete;
    StoreIntegrityCheck &operator=(const StoreIntegrityCheck &) = delete;

    // The check itself, on the calling thread.
    static QString damageOf(const QString &path);

private:
    std::shared_ptr<bool> m_wanted; // read and written on the application's thread only
    QThread *m_worker = nullptr;
};
