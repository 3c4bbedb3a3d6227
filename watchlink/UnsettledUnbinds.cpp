/*
 * Keeps the MACs of unsettled unbinds in one table of the shared store. Each call registers the
 * table first, then selects, inserts or deletes under the owner name kOwner.
 */
#include "watchlink/UnsettledUnbinds.h"

#include "store/WatchDataManager.h"

#include <QSqlQuery>

namespace {

constexpr char kOwner[] = "UnsettledUnbinds";

// Made whenever the store opens; a logout empties it with every other table.
WatchDataManager &store()
{
    WatchDataManager::registerTables(
        {QStringLiteral("CREATE TABLE IF NOT EXISTS Unsettled_Unbind (mac TEXT PRIMARY KEY)")});
    return WatchDataManager::sharedInstanse();
}

} // namespace

QStringList UnsettledUnbinds::macs()
{
    return store().select(kOwner, QStringLiteral("SELECT mac FROM Unsettled_Unbind"), {},
                          +[](const QSqlQuery &query) { return query.value(0).toString(); });
}

void UnsettledUnbinds::keep(const QString &mac)
{
    // INSERT OR IGNORE on the primary key makes keeping a MAC twice a no-op. Upper-casing here and
    // in settle lets any spelling of a MAC match its row.
    store().writeEach(kOwner, QStringLiteral("INSERT OR IGNORE INTO Unsettled_Unbind (mac) VALUES (?)"),
                      {{mac.toUpper()}});
}

void UnsettledUnbinds::settle(const QString &mac)
{
    store().writeEach(kOwner, QStringLiteral("DELETE FROM Unsettled_Unbind WHERE mac = ?"), {{mac.toUpper()}});
}
