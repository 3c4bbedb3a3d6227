/*
 * Stores the kept unknown writes and the made ids in two tables of the shared local store, and
 * every read and write is filtered by ServiceRequest's current user id. Writes are read back
 * ordered by rowid, which keptWith takes as the order of first presses. settle deletes a write,
 * and in the same writeTables call the made ids of contents no longer kept. A session's end
 * empties both tables.
 */
#include "service/UnknownWrites.h"

#include "app/UserSession.h"
#include "platform/core/ServiceRegistry.h"
#include "service/ServiceRequest.h"
#include "store/WatchDataManager.h"

#include <QSqlQuery>

namespace {

constexpr char kOwner[] = "UnknownWrites";

const QStringList &tableStatements()
{
    // The UNIQUE constraints let INSERT OR IGNORE keep the first row for a user and key, and one
    // row for each made id of a content.
    static const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS Unknown_Write (qz_user_id INTEGER, write_key TEXT, content TEXT,"
                       " first_sent_ms INTEGER, can_look_up INTEGER, ids_before TEXT,"
                       " UNIQUE (qz_user_id, write_key))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Unknown_Write_Made (qz_user_id INTEGER, content TEXT,"
                       " made_id INTEGER, UNIQUE (qz_user_id, content, made_id))"),
    };
    return statements;
}

WatchDataManager &store()
{
    // The static's initializer registers the table statements with the store on the first call
    // only, before the store is returned.
    static const bool registered = (WatchDataManager::registerTables(tableStatements()), true);
    Q_UNUSED(registered)
    return WatchDataManager::sharedInstanse();
}

QString idsText(const QSet<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(' '));
}

QSet<qint64> idsFrom(const QString &text)
{
    QSet<qint64> ids;
    // Empty pieces are skipped; a piece that is no number reads 0 through toLongLong.
    for (const QStringView id : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids.insert(id.toLongLong());
    return ids;
}

// The column list and the reader go together.
const QString kColumns = QStringLiteral("write_key, content, first_sent_ms, can_look_up, ids_before");

UnknownWrite readWrite(const QSqlQuery &query)
{
    // The indices follow kColumns: 0 is the key, 1 the content, 2 the first press, 3 can_look_up
    // and 4 ids_before.
    UnknownWrite write(query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong(),
                       query.value(3).toBool());
    write.idsBefore = idsFrom(query.value(4).toString());
    return write;
}

QList<UnknownWrite> selectWrites(const QString &where, const QVariantList &values)
{
    // The user id is bound first, for qz_user_id, and then the caller's values, for the
    // placeholders in where.
    return store().select(kOwner,
                          QStringLiteral("SELECT %1 FROM Unknown_Write WHERE qz_user_id = ? AND %2 ORDER BY rowid")
                              .arg(kColumns, where),
                          QVariantList{ServiceRequest::userId()} + values, &readWrite);
}

} // namespace

UnknownWrites &UnknownWrites::shared()
{
    return ServiceRegistry::single<UnknownWrites>("UnknownWrites", [] { return new UnknownWrites; });
}

UnknownWrites::UnknownWrites()
{
    // A logout leaves nothing of the user's writes for the next user.
    connect(&UserSession::shared(), &UserSession::ended, this, [] {
        // Both tables are emptied of every user's rows, not only the rows of the user logging out.
        store().writeTables([](QSqlDatabase &db) {
            StoreQuery query(db, kOwner);
            return query.run(QStringLiteral("DELETE FROM Unknown_Write"), {})
                && query.run(QStringLiteral("DELETE FROM Unknown_Write_Made"), {});
        });
    });
}

std::optional<UnknownWrite> UnknownWrites::find(const QString &key) const
{
    const QList<UnknownWrite> found = selectWrites(QStringLiteral("write_key = ?"), {key});
    if (found.isEmpty())
        return std::nullopt;
    // Key and user are unique together, so at most one row comes back.
    return found.first();
}

QList<UnknownWrite> UnknownWrites::keptWith(const QString &content) const
{
    return selectWrites(QStringLiteral("content = ?"), {content});
}

void UnknownWrites::keep(const UnknownWrite &write)
{
    // can_look_up is written as 1 or 0, and readWrite reads it back with toBool.
    store().writeEach(kOwner,
                      QStringLiteral("INSERT OR IGNORE INTO Unknown_Write (qz_user_id, %1) VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(kColumns),
                      {{ServiceRequest::userId(), write.key, write.content, write.firstSentMs, write.canLookUp ? 1 : 0,
                        idsText(write.idsBefore)}});
}

void UnknownWrites::settle(const QString &key)
{
    const qint64 userId = ServiceRequest::userId();
    store().writeTables([&](QSqlDatabase &db) {
        // For example, settling the last kept write of content C leaves no Unknown_Write row with
        // C, so every made id of C is deleted as well.
        StoreQuery query(db, kOwner);
        // What the user's writes made matters only while a write of its
        // content is kept: the ids go with the last of them.
        return query.run(QStringLiteral("DELETE FROM Unknown_Write WHERE qz_user_id = ? AND write_key = ?"),
                         {userId, key})
            && query.run(QStringLiteral("DELETE FROM Unknown_Write_Made WHERE qz_user_id = ? AND content NOT IN"
                                        " (SELECT content FROM Unknown_Write WHERE qz_user_id = ?)"),
                         {userId, userId});
    });
}

qsizetype UnknownWrites::count() const
{
    const QList<qint64> counted = store().select(kOwner,
                                                 QStringLiteral("SELECT COUNT(*) FROM Unknown_Write WHERE qz_user_id = ?"),
                                                 {ServiceRequest::userId()},
                                                 +[](const QSqlQuery &query) { return query.value(0).toLongLong(); });
    // value(0) gives 0 when the select returns no row.
    return counted.value(0);
}

void UnknownWrites::noteMade(const QString &content, qint64 id)
{
    // A write kept later listed this item before its first press already.
    const qint64 userId = ServiceRequest::userId();
    // The SELECT with WHERE EXISTS inserts only while a write of this content is kept for the
    // user; otherwise nothing is recorded.
    store().writeEach(kOwner,
                      QStringLiteral("INSERT OR IGNORE INTO Unknown_Write_Made (qz_user_id, content, made_id)"
                                     " SELECT ?, ?, ? WHERE EXISTS (SELECT 1 FROM Unknown_Write"
                                     " WHERE qz_user_id = ? AND content = ?)"),
                      {{userId, content, id, userId, content}});
}

QSet<qint64> UnknownWrites::made(const QString &content) const
{
    const QList<qint64> ids = store().select(
        kOwner, QStringLiteral("SELECT made_id FROM Unknown_Write_Made WHERE qz_user_id = ? AND content = ?"),
        {ServiceRequest::userId(), content}, +[](const QSqlQuery &query) { return query.value(0).toLongLong(); });
    // The set goes to UnknownWrite::claims as the ids that no kept write may claim.
    return QSet<qint64>(ids.cbegin(), ids.cend());
}
