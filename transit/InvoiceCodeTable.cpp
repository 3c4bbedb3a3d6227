/*
 * Reads and writes the Transit_Invoice rows through the store manager's select and writeEach, each
 * row keyed by user and the order's hex string. A row with a non-empty code is a kept code, and a
 * row with an empty code marks an ask. keep replaces the row for its user and order, markAsked
 * only adds a row where none exists, and forgetAsk deletes only an empty-code row. Reads always
 * use currentUser(), while writes use the userId passed in.
 */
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

// The logged-in user's rows for `order` that are kept codes (`kept`) or
// marks of an unanswered ask.
QList<QString> codesOf(const FMData &order, bool kept)
{
    // Only the comparison operator is put into the text, and it is chosen from two literals; the
    // user and the order go in as bound values. With kept false the query matches code = '', which
    // is the mark markAsked writes.
    return WatchDataManager::sharedInstanse().select(
        kOwner,
        QStringLiteral("SELECT code FROM Transit_Invoice WHERE qz_user_id = ? AND order_no = ? AND code %1 ''")
            .arg(kept ? QLatin1String("!=") : QLatin1String("=")),
        {InvoiceCodeTable::currentUser(), key(order)}, +[](const QSqlQuery &query) { return query.value(0).toString(); });
}

} // namespace

bool InvoiceCodeTable::keep(qint64 userId, const FMData &order, const std::string &code)
{
    // OR REPLACE lets a new code take the place of the row the user already has for the order,
    // whether that row holds an older code or an empty ask mark.
    return WatchDataManager::sharedInstanse().writeEach(
        kOwner, QStringLiteral("INSERT OR REPLACE INTO Transit_Invoice (qz_user_id, order_no, code) VALUES (?, ?, ?)"),
        {{userId, key(order), QString::fromStdString(code)}});
}

std::optional<std::string> InvoiceCodeTable::codeOf(const FMData &order)
{
    const QList<QString> codes = codesOf(order, true);
    if (codes.isEmpty())
        return std::nullopt;
    // If more than one row matches, the first one returned is used.
    return codes.first().toStdString();
}

bool InvoiceCodeTable::isKept(const FMData &order)
{
    return !codesOf(order, true).isEmpty();
}

bool InvoiceCodeTable::markAsked(qint64 userId, const FMData &order)
{
    // OR IGNORE leaves an existing row alone, so a code already kept is not turned back into a
    // mark.
    return WatchDataManager::sharedInstanse().writeEach(
        kOwner, QStringLiteral("INSERT OR IGNORE INTO Transit_Invoice (qz_user_id, order_no, code) VALUES (?, ?, '')"),
        {{userId, key(order)}});
}

bool InvoiceCodeTable::forgetAsk(qint64 userId, const FMData &order)
{
    // Only the empty-code row goes, so a code that arrived in the meantime stays.
    return WatchDataManager::sharedInstanse().writeEach(
        kOwner, QStringLiteral("DELETE FROM Transit_Invoice WHERE qz_user_id = ? AND order_no = ? AND code = ''"),
        {{userId, key(order)}});
}

bool InvoiceCodeTable::isAskedUnanswered(const FMData &order)
{
    return !codesOf(order, false).isEmpty();
}

qint64 InvoiceCodeTable::currentUser()
{
    return UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
}
