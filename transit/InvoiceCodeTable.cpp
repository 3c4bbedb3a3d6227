#include "transit/InvoiceCodeTable.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/StoreQuery.h"
#include "store/WatchDataManager.h"
#include "transit/TransitCardTools.h"

#include <QSqlQuery>

namespace {

constexpr char kOwner[] = "InvoiceCodeTable";

// One row per user and order, the order number as lower-case hex. A file
// of an earlier app had one row per order; the store's schema gave those
// rows the user logged in then (StoreSchema, version 4).
const QString kCreate = QStringLiteral("CREATE TABLE IF NOT EXISTS Transit_Invoice (qz_user_id INTEGER,"
                                       " order_no TEXT NOT NULL, code TEXT NOT NULL, PRIMARY KEY (qz_user_id, order_no))");

QString key(const FMData &order)
{
    return TransitCardTools::dataTohexString(order);
}

QList<QString> codesOf(const FMData &order, const char *columns)
{
    InvoiceCodeTable::registerTables();
    return StoreQuery::select(kOwner,
                              QStringLiteral("SELECT %1 FROM Transit_Invoice WHERE qz_user_id = ? AND order_no = ?")
                                  .arg(QLatin1String(columns)),
                              {InvoiceCodeTable::currentUser(), key(order)},
                              +[](const QSqlQuery &query) { return query.value(0).toString(); });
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

bool InvoiceCodeTable::keep(qint64 userId, const FMData &order, const std::string &code)
{
    registerTables();
    return StoreQuery::write(kOwner,
                             QStringLiteral("INSERT OR REPLACE INTO Transit_Invoice (qz_user_id, order_no, code)"
                                            " VALUES (?, ?, ?)"),
                             {userId, key(order), QString::fromStdString(code)});
}

std::optional<std::string> InvoiceCodeTable::codeOf(const FMData &order)
{
    const QList<QString> codes = codesOf(order, "code");
    if (codes.isEmpty())
        return std::nullopt;
    return codes.first().toStdString();
}

bool InvoiceCodeTable::isKept(const FMData &order)
{
    return !codesOf(order, "1").isEmpty();
}

qint64 InvoiceCodeTable::currentUser()
{
    return UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
}
