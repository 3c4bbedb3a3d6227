#include "transit/InvoiceCodeTable.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"
#include "transit/TransitCardTools.h"

#include <QSqlQuery>

namespace {

constexpr char kOwner[] = "InvoiceCodeTable";

// One row per user and order (Transit_Invoice, made by the store's schema),
// the order number as lower-case hex.
QString key(const FMData &order)
{
    return TransitCardTools::dataTohexString(order);
}

QList<QString> codesOf(const FMData &order, const char *columns)
{
    return WatchDataManager::sharedInstanse().select(
        kOwner, QStringLiteral("SELECT %1 FROM Transit_Invoice WHERE qz_user_id = ? AND order_no = ?").arg(QLatin1String(columns)),
        {InvoiceCodeTable::currentUser(), key(order)}, +[](const QSqlQuery &query) { return query.value(0).toString(); });
}

} // namespace

bool InvoiceCodeTable::keep(qint64 userId, const FMData &order, const std::string &code)
{
    return WatchDataManager::sharedInstanse().writeEach(
        kOwner, QStringLiteral("INSERT OR REPLACE INTO Transit_Invoice (qz_user_id, order_no, code) VALUES (?, ?, ?)"),
        {{userId, key(order), QString::fromStdString(code)}});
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
