#include "store/StoreIntegrityCheck.h"

#include "store/StoreSchema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QThread>

#include <atomic>

namespace {

std::atomic_int connectionCounter{0};

} // namespace

StoreIntegrityCheck::StoreIntegrityCheck(const QString &path, Done done)
    : m_wanted(std::make_shared<bool>(true))
{
    QCoreApplication *app = QCoreApplication::instance();
    std::shared_ptr<bool> wanted = m_wanted;
    m_worker = QThread::create([path, app, wanted, done = std::move(done)] {
        const QString damage = damageOf(path);
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [wanted, done, damage] {
                if (*wanted)
                    done(damage);
            },
            Qt::QueuedConnection);
    });
    m_worker->start(QThread::LowPriority);
}

StoreIntegrityCheck::~StoreIntegrityCheck()
{
    *m_wanted = false;
    m_worker->wait();
    delete m_worker;
}

QString StoreIntegrityCheck::damageOf(const QString &path)
{
    const QString name = QStringLiteral("WatchData-check-%1").arg(++connectionCounter);
    QString damage;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            damage = StoreSchema::damage(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return damage;
}
