#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// One statement on the store's connection, for the store's own tables and
// those a subsystem keeps in it: prepared, bound by position, run, and each
// failure logged under the owner's name ("RankTable: ..."), so that a log
// line leads to the table that failed. Store thread only, as the store.
class StoreQuery
{
public:
    StoreQuery(const QSqlDatabase &db, const char *owner);
    // A statement its owner keeps prepared, used in place (a query is not
    // meant to be copied).
    StoreQuery(QSqlQuery &prepared, const char *owner);
    StoreQuery(const StoreQuery &) = delete;
    StoreQuery &operator=(const StoreQuery &) = delete;

    // False, and logged, when SQLite refuses `sql`.
    bool prepare(const QString &sql);
    // Binds `values` by position (none: what is bound already) and runs the
    // prepared statement.
    bool run(const QVariantList &values = {});
    bool run(const QString &sql, const QVariantList &values);
    // Runs the prepared statement once per list of values, stopping at the
    // first failure; the rows they changed are added to `changed` when given.
    bool runEach(const QList<QVariantList> &rows, qint64 *changed = nullptr);
    // The rows the last run changed.
    int rowsChanged() const;

    QSqlQuery &query() { return m_query; }

    // The store's connection, in one transaction that is rolled back when
    // `body` returns false (WatchDataManager::writeTables).
    static bool inTransaction(const std::function<bool(const QSqlDatabase &)> &body);
    // `sql` once with `values`, in a transaction of its own.
    static bool write(const char *owner, const QString &sql, const QVariantList &values);
    // `sql` once per list of values, all in one transaction.
    static bool writeEach(const char *owner, const QString &sql, const QList<QVariantList> &rows,
                          qint64 *changed = nullptr);
    // The rows `sql` selects, each read by `read`; none when it fails.
    template <typename Row>
    static QList<Row> select(const char *owner, const QString &sql, const QVariantList &values,
                             Row (*read)(const QSqlQuery &))
    {
        QList<Row> rows;
        readOnStore([&](const QSqlDatabase &db) {
            StoreQuery statement(db, owner);
            statement.m_query.setForwardOnly(true);
            if (!statement.run(sql, values))
                return;
            while (statement.m_query.next())
                rows.append(read(statement.m_query));
        });
        return rows;
    }

private:
    static void readOnStore(const std::function<void(const QSqlDatabase &)> &body);

    QSqlQuery m_own;     // the statement, unless its owner keeps it
    QSqlQuery &m_query; // m_own or the owner's
    const char *m_owner;
};
