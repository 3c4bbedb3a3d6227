#pragma once

#include <QSqlDatabase>
#include <QString>

// A read-only connection of its own to a store file, made, used and removed
// on one thread beside the store's own connection: for the integrity check
// and for reading what can be saved of a damaged store.
class ReadOnlyStoreConnection
{
public:
    ReadOnlyStoreConnection(const QString &path, const QString &purpose);
    // Closes and removes the connection; no query on it may outlive this.
    ~ReadOnlyStoreConnection();

    ReadOnlyStoreConnection(const ReadOnlyStoreConnection &) = delete;
    ReadOnlyStoreConnection &operator=(const ReadOnlyStoreConnection &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    const QSqlDatabase &database() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};
