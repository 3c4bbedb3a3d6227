/*
 * Wraps one QSqlQuery, its own or one its owner keeps, so that preparing, binding and running
 * report failure as false and log it under the owner's name.
 */
#include "store/StoreQuery.h"

#include <QSqlError>

#include <algorithm>

// m_own is declared before m_query, so it is built before m_query refers to it.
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
    bindByPosition(m_query, values);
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
    return runEach(rows, &StoreQuery::bindByPosition, changed);
}

int StoreQuery::rowsChanged() const
{
    // numRowsAffected gives -1 when the count is unknown; that counts as 0, so a runEach total
    // never drops.
    return std::max(0, m_query.numRowsAffected());
}

void StoreQuery::bindByPosition(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
}
