/*
 * Runs the store's quick check off the application's thread once the first frame allows, and hands
 * the finding either to `done` through the event loop or to wait(). The constructor starts the
 * check or holds it on FirstFrameGate; start() hands it to BackgroundQueue with a promise whose
 * future wait() reads. m_wanted, shared with the queued call, lets wait() or the destructor keep
 * `done` from running.
 */
#include "store/StoreIntegrityCheck.h"

#include "platform/core/BackgroundQueue.h"
#include "platform/core/FirstFrameGate.h"
#include "store/ReadOnlyStoreConnection.h"
#include "store/StoreSchema.h"

#include <QCoreApplication>

StoreIntegrityCheck::StoreIntegrityCheck(const QString &path, Done done)
    : m_path(path)
    , m_done(std::move(done))
    , m_wanted(std::make_shared<bool>(true))
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    FirstFrameGate &gate = FirstFrameGate::shared();
    if (gate.isOpen())
        start(app);
    else
        m_held = QObject::connect(&gate, &FirstFrameGate::opened, app, [this, app] { start(app); },
                                  Qt::SingleShotConnection);
}

StoreIntegrityCheck::~StoreIntegrityCheck()
{
    // A check still held back is not run for a store that goes.
    QObject::disconnect(m_held);
    wait();
}

QString StoreIntegrityCheck::wait()
{
    *m_wanted = false;
    // Held back for the first frame: whoever waits for the finding runs the
    // check now, on this thread.
    if (QObject::disconnect(m_held))
        return damageOf(m_path);
    return m_finding.valid() ? m_finding.get() : QString();
}

void StoreIntegrityCheck::start(QCoreApplication *app)
{
    auto finding = std::make_shared<std::promise<QString>>();
    m_finding = finding->get_future();
    BackgroundQueue::start([path = m_path, app, finding, wanted = m_wanted, done = std::move(m_done)] {
        const QString damage = damageOf(path);
        QMetaObject::invokeMethod(
            app,
            [wanted, done, damage] {
                // Read on the application's thread, where wait() clears it, so a finding queued
                // before wait() is dropped.
                if (*wanted)
                    done(damage);
            },
            Qt::QueuedConnection);
        finding->set_value(damage);
    });
}

QString StoreIntegrityCheck::damageOf(const QString &path)
{
    const ReadOnlyStoreConnection connection(path, QStringLiteral("check"));
    return connection.isOpen() ? StoreSchema::damage(connection.database()) : QString();
}
