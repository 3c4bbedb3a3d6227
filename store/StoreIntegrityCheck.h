#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>

class QCoreApplication;

// SQLite's quick check of a store file, run as background work with a
// read-only connection of its own: it reads every page, so on a store of a
// year of minute records it takes about a tenth of a second, which a launch
// should not wait for. During a launch it starts once the first frame is
// painted (FirstFrameGate). The finding reaches the application's thread.
class StoreIntegrityCheck
{
public:
    // What the check found: empty when the store is sound or the check could
    // not run (which says nothing about the file).
    using Done = std::function<void(const QString &damage)>;

    // Starts the check of `path`, or holds it until the first frame of a
    // launch is painted; `done` runs on the application's thread unless
    // wait() or the destructor comes first. Without an application there is
    // no check.
    StoreIntegrityCheck(const QString &path, Done done);
    // Waits for a check that runs; one still held does not run. `done` does
    // not run after this.
    ~StoreIntegrityCheck();

    StoreIntegrityCheck(const StoreIntegrityCheck &) = delete;
    StoreIntegrityCheck &operator=(const StoreIntegrityCheck &) = delete;

    // Waits for the check and returns what it found (one still held runs
    // now, on this thread); `done` does not run.
    QString wait();

private:
    void start(QCoreApplication *app);
    static QString damageOf(const QString &path);

    QString m_path;
    Done m_done;
    std::shared_ptr<bool> m_wanted; // read and written on the application's thread only
    QMetaObject::Connection m_held;
    std::future<QString> m_finding;
};
