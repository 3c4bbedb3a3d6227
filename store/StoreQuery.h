#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// One statement on a connection of the store, for the store's own tables and
// those a subsystem keeps in it: prepared, bound, run, its rows read, and
// each failure logged under the owner's name ("RankTable: ..."), so that a
// log line leads to the table that failed. It knows only the connection it
// is given; opening the store and its transactions are WatchDataManager's.
// Store thread only, as the store.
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
    // Runs the prepared statement once per item, bound by `bind(query, item)`,
    // stopping at the first failure; the rows they changed are added to
    // `changed` when given.
    template <typename Item, typename Bind>
    bool runEach(const QList<Item> &items, Bind bind, qint64 *changed = nullptr)
    {
        for (const Item &item : items) {
            bind(m_query, item);
            if (!run())
                return false;
            if (changed)
                *changed += rowsChanged();
        }
        return true;
    }
    // The same with each list of values bound by position.
    bool runEach(const QList<QVariantList> &rows, qint64 *changed = nullptr);
    // The rows the last run changed.
    int rowsChanged() const;
    // The rows `sql` selects, each read by `read`; none when it fails.
    template <typename Row>
    QList<Row> select(const QString &sql, const QVariantList &values, Row (*read)(const QSqlQuery &))
    {
        QList<Row> rows;
        m_query.setForwardOnly(true);
        if (!run(sql, values))
            return rows;
        while (m_query.next())
            rows.append(read(m_query));
        return rows;
    }

    QSqlQuery &query() { return m_query; }

private:
    static void bindByPosition(QSqlQuery &query, const QVariantList &values);

    QSqlQuery m_own;     // the statement, unless its owner keeps it
    QSqlQuery &m_query; // m_own or the owner's
    const char *m_owner;
};
