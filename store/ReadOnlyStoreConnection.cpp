/*
 * Opens a store file read-only under a connection name of its own, and unregisters that name when
 * destroyed.
 */
#include "store/ReadOnlyStoreConnection.h"

#include <atomic>

namespace {

std::atomic_int connectionCounter{0};

} // namespace

ReadOnlyStoreConnection::ReadOnlyStoreConnection(const QString &path, const QString &purpose)
    : m_name(QStringLiteral("WatchData-%1-%2").arg(purpose).arg(++connectionCounter))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    m_db.open();
}

ReadOnlyStoreConnection::~ReadOnlyStoreConnection()
{
    m_db.close();
    // The handle is dropped first so that removeDatabase finds the connection unused.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}
