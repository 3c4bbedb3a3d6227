#include "transit/InvoiceCodeTable.h"

#include "store/WatchDataManager.h"
#include "transit/TransitCardTools.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// One row per order, keyed by the order number as lower-case hex.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Transit_Invoice (order_no TEXT PRIMARY KEY, code TEXT NOT NULL)");

WatchDataManager &store()
{
    InvoiceCodeTable::registerTables();
    return WatchDataManager::sharedInstanse();
}

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql)) {
        qWarning("InvoiceCodeTable: cannot prepare \"%s\": %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    qWarning("InvoiceCodeTable: \"%s\" failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

QString key(const FMData &order)
{
    return TransitCardTools::dataTohexString(order);
}

} // namespace

void InvoiceCodeTable::registerTables()
{
    static const bool registered = [] {
        WatchDataManager::registerTables({kCreate});
        return true;
    }();
    Q_UNUSED(registered)
}

bool InvoiceCodeTable::keep(const FMData &order, const std::string &code)
{
    return store().writeTables([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        return run(query, QStringLiteral("INSERT OR REPLACE INTO Transit_Invoice (order_no, code) VALUES (?, ?)"),
                   {key(order), QString::fromStdString(code)});
    });
}

std::optional<std::string> InvoiceCodeTable::codeOf(const FMData &order)
{
    std::optional<std::string> code;
    store().readTables([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (run(query, QStringLiteral("SELECT code FROM Transit_Invoice WHERE order_no = ?"), {key(order)})
            && query.next())
            code = query.value(0).toString().toStdString();
    });
    return code;
}
