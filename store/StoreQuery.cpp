#include "store/StoreQuery.h"

#include "store/WatchDataManager.h"

#include <QSqlError>

#include <algorithm>

StoreQuery::StoreQuery(const QSqlDatabase &db, const char *owner)
    : m_own(db)
    , m_query(m_own)
    , m_owner(owner)
{
}

StoreQuery::StoreQuery(QSqlQuery &prepared, const char *owner)
    : m_query(prepared)
    , m_owner(owner)
{
}

bool StoreQuery::prepare(const QString &sql)
{
    if (m_query.prepare(sql))
        return true;
    qWarning("%s: cannot prepare \"%s\": %s", m_owner, qPrintable(sql), qPrintable(m_query.lastError().text()));
    return false;
}

bool StoreQuery::run(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    if (m_query.exec())
        return true;
    qWarning("%s: \"%s\" failed: %s", m_owner, qPrintable(m_query.lastQuery()),
             qPrintable(m_query.lastError().text()));
    return false;
}

bool StoreQuery::run(const QString &sql, const QVariantList &values)
{
    return prepare(sql) && run(values);
}

bool StoreQuery::runEach(const QList<QVariantList> &rows, qint64 *changed)
{
    for (const QVariantList &values : rows) {
        if (!run(values))
            return false;
        if (changed)
            *changed += rowsChanged();
    }
    return true;
}

int StoreQuery::rowsChanged() const
{
    return std::max(0, m_query.numRowsAffected());
}

bool StoreQuery::inTransaction(const std::function<bool(const QSqlDatabase &)> &body)
{
    return WatchDataManager::sharedInstanse().writeTables([&](QSqlDatabase &db) { return body(db); });
}

bool StoreQuery::write(const char *owner, const QString &sql, const QVariantList &values)
{
    return inTransaction([&](const QSqlDatabase &db) { return StoreQuery(db, owner).run(sql, values); });
}

bool StoreQuery::writeEach(const char *owner, const QString &sql, const QList<QVariantList> &rows, qint64 *changed)
{
    return inTransaction([&](const QSqlDatabase &db) {
        StoreQuery statement(db, owner);
        return statement.prepare(sql) && statement.runEach(rows, changed);
    });
}

void StoreQuery::readOnStore(const std::function<void(const QSqlDatabase &)> &body)
{
    WatchDataManager::sharedInstanse().readTables([&](QSqlDatabase &db) { body(db); });
}
