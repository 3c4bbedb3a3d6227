#include "store/StoreIntegrityCheck.h"

#include "platform/core/BackgroundQueue.h"
#include "store/ReadOnlyStoreConnection.h"
#include "store/StoreSchema.h"

#include <QCoreApplication>

StoreIntegrityCheck::StoreIntegrityCheck(const QString &path, Done done)
    : m_wanted(std::make_shared<bool>(true))
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    auto finding = std::make_shared<std::promise<QString>>();
    m_finding = finding->get_future();
    BackgroundQueue::start([path, app, finding, wanted = m_wanted, done = std::move(done)] {
        const QString damage = damageOf(path);
        QMetaObject::invokeMethod(
            app,
            [wanted, done, damage] {
                if (*wanted)
                    done(damage);
            },
            Qt::QueuedConnection);
        finding->set_value(damage);
    });
}

StoreIntegrityCheck::~StoreIntegrityCheck()
{
    wait();
}

QString StoreIntegrityCheck::wait()
{
    *m_wanted = false;
    return m_finding.valid() ? m_finding.get() : QString();
}

QString StoreIntegrityCheck::damageOf(const QString &path)
{
    const ReadOnlyStoreConnection connection(path, QStringLiteral("check"));
    return connection.isOpen() ? StoreSchema::damage(connection.database()) : QString();
}
