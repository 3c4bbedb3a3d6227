#include "store/StoreSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int kSchemaVersion = 4;
// SQLite's result codes for a damaged file and for one that is no database.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// The tables of version 1, the entities of the model, the columns their
// attributes; a new file gets them and then every step of migrations().
// MAC columns compare without regard to case. The unique indexes carry the
// duplicate rules of the inserts (one moment per id, one device per MAC;
// the step records' rule is a migration's). Moment_Like and Momet_Comment belong
// to the model but no operation uses them yet. The invoice codes' table
// (Transit_Invoice) is made in its current form by the migration from
// version 3 alone, which every file runs. The ranking's tables, in files of
// every version, are made by the ranking itself
// (WatchDataManager::registerTables).
const char *const kTables[] = {
    "CREATE TABLE Watch_Data (create_time INTEGER, device_mac TEXT COLLATE NOCASE, end_time INTEGER,"
    " server_id INTEGER, start_time INTEGER, step_type INTEGER, steps INTEGER)",
    "CREATE UNIQUE INDEX Watch_Data_times ON Watch_Data (start_time, end_time)",
    "CREATE INDEX Watch_Data_device_end ON Watch_Data (device_mac, end_time)",
    "CREATE INDEX Watch_Data_server_id ON Watch_Data (server_id)",
    "CREATE TABLE Step_Picture (device_mac TEXT COLLATE NOCASE, qz_user_id INTEGER, picture_url TEXT,"
    " start_time INTEGER)",
    "CREATE INDEX Step_Picture_start ON Step_Picture (start_time, device_mac)",
    "CREATE TABLE Device_Data (battery NUMERIC, create_time INTEGER, device_group TEXT, device_id TEXT,"
    " device_type TEXT, firm_ver TEXT, mac TEXT COLLATE NOCASE UNIQUE)",
    "CREATE TABLE Moment (moments_id INTEGER UNIQUE, qz_user_id INTEGER, text_content TEXT,"
    " create_time INTEGER, nick_name TEXT, header_image_url TEXT, level_up INTEGER, comment_count INTEGER,"
    " like_count INTEGER, liked INTEGER)",
    "CREATE INDEX Moment_create_time ON Moment (create_time)",
    "CREATE TABLE Moment_Pic (moments_id INTEGER, pic_url TEXT UNIQUE, pic_index INTEGER)",
    "CREATE INDEX Moment_Pic_moment ON Moment_Pic (moments_id)",
    "CREATE TABLE Moment_Like (moments_id INTEGER, qz_user_id INTEGER, create_time INTEGER)",
    "CREATE TABLE Momet_Comment (comment_id INTEGER, from_nickname TEXT, from_headerurl TEXT,"
    " from_userid INTEGER, to_headerurl TEXT, to_userid INTEGER, text_comment TEXT, create_time INTEGER,"
    " moment_id INTEGER, to_nickname TEXT)",
};

StoreSchema::Result failed(const QString &cause, int version = 0)
{
    return {StoreSchema::Outcome::Failed, version, cause};
}

// Runs the statements and sets the version in one transaction.
QString runInOneTransaction(const QSqlDatabase &db, const QList<QString> &statements, int newVersion)
{
    QSqlDatabase writable = db;
    if (!writable.transaction())
        return QStringLiteral("cannot begin a transaction: %1").arg(writable.lastError().text());
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            const QString cause = QStringLiteral("\"%1\" failed: %2").arg(statement, query.lastError().text());
            writable.rollback();
            return cause;
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version=%1").arg(newVersion)) || !writable.commit()) {
        const QString cause = QStringLiteral("cannot commit: %1").arg(writable.lastError().text());
        writable.rollback();
        return cause;
    }
    return {};
}

} // namespace

int StoreSchema::currentVersion() { return kSchemaVersion; }

QList<StoreSchema::Migration> StoreSchema::migrations(qint64 loggedInUser)
{
    // Each change of the tables raises kSchemaVersion and adds its step here.
    return {
        // A picture address may belong to several moments: Moment_Pic is
        // keyed by moment and address together. Every row is kept.
        {1,
         {QStringLiteral("CREATE TABLE Moment_Pic_v2 (moments_id INTEGER, pic_url TEXT, pic_index INTEGER,"
                         " UNIQUE (moments_id, pic_url))"),
          QStringLiteral("INSERT OR IGNORE INTO Moment_Pic_v2 (moments_id, pic_url, pic_index)"
                         " SELECT moments_id, pic_url, pic_index FROM Moment_Pic"),
          QStringLiteral("DROP TABLE Moment_Pic"),
          QStringLiteral("ALTER TABLE Moment_Pic_v2 RENAME TO Moment_Pic"),
          QStringLiteral("CREATE INDEX Moment_Pic_moment ON Moment_Pic (moments_id)")}},
        // A step record is one device's: two bands may report segments with
        // the same start and end (minute-aligned bands often do), and each
        // keeps its own. Rows without a device count as one device, so a
        // download without a bound device is not stored twice. The rows of
        // the old key are unique under the new one: every row is kept.
        {2,
         {QStringLiteral("DROP INDEX IF EXISTS Watch_Data_times"),
          QStringLiteral("CREATE UNIQUE INDEX Watch_Data_device_times ON Watch_Data"
                         " (IFNULL(device_mac, '') COLLATE NOCASE, start_time, end_time)")}},
        // An invoice code is its user's and outlives a logout: the invoice
        // table (which the transit subsystem made itself in earlier files,
        // so perhaps missing here, and which a new file gets here) is keyed
        // by user and order. A logout emptied it until now, so every code it
        // holds is the logged-in user's.
        {3,
         {QStringLiteral("CREATE TABLE IF NOT EXISTS Transit_Invoice (order_no TEXT PRIMARY KEY, code TEXT NOT NULL)"),
          QStringLiteral("CREATE TABLE Transit_Invoice_v2 (qz_user_id INTEGER, order_no TEXT NOT NULL,"
                         " code TEXT NOT NULL, PRIMARY KEY (qz_user_id, order_no))"),
          QStringLiteral("INSERT INTO Transit_Invoice_v2 (qz_user_id, order_no, code)"
                         " SELECT %1, order_no, code FROM Transit_Invoice")
              .arg(loggedInUser),
          QStringLiteral("DROP TABLE Transit_Invoice"),
          QStringLiteral("ALTER TABLE Transit_Invoice_v2 RENAME TO Transit_Invoice")}},
    };
}

StoreSchema::Result StoreSchema::prepare(const QSqlDatabase &db, qint64 loggedInUser)
{
    return prepare(db, currentVersion(), migrations(loggedInUser));
}

StoreSchema::Result StoreSchema::prepare(const QSqlDatabase &db, int targetVersion, const QList<Migration> &steps)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed(QStringLiteral("not a readable SQLite database: %1").arg(query.lastError().text()));
    const int version = query.value(0).toInt();
    query.finish();
    if (version > targetVersion) {
        return {Outcome::Newer, version,
                QStringLiteral("written by a newer app (schema %1; this app knows up to %2)")
                    .arg(version)
                    .arg(targetVersion)};
    }
    // Records are acknowledged to the wearable once stored, so a commit must
    // survive a power loss: write-ahead log with full syncs.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return failed(QStringLiteral("cannot set the journal: %1").arg(query.lastError().text()), version);
    if (version == 0) {
        QList<QString> statements;
        for (const char *statement : kTables)
            statements.append(QLatin1String(statement));
        for (const Migration &step : steps)
            statements += step.statements;
        if (const QString cause = runInOneTransaction(db, statements, targetVersion); !cause.isEmpty())
            return failed(QStringLiteral("cannot create the tables: %1").arg(cause));
        return {Outcome::Ready, 0, {}};
    }
    QList<QString> upgrade;
    for (int from = version; from < targetVersion; ++from) {
        const auto step = std::find_if(steps.cbegin(), steps.cend(),
                                       [from](const Migration &m) { return m.fromVersion == from; });
        if (step == steps.cend())
            return failed(QStringLiteral("no upgrade from schema %1").arg(from), version);
        upgrade += step->statements;
    }
    if (version < targetVersion) {
        if (const QString cause = runInOneTransaction(db, upgrade, targetVersion); !cause.isEmpty())
            return failed(QStringLiteral("cannot upgrade from schema %1: %2").arg(version).arg(cause), version);
    }
    return {Outcome::Ready, version, {}};
}

QString StoreSchema::damage(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        // Only SQLite's own word for a damaged file counts: a check that
        // could not run (busy, no memory, no connection) found nothing.
        const int code = query.lastError().nativeErrorCode().toInt() & 0xff;
        if (code == kSqliteCorrupt || code == kSqliteNotADatabase)
            return query.lastError().text();
        qWarning("StoreSchema: the integrity check could not run: %s", qPrintable(query.lastError().text()));
        return {};
    }
    QStringList found;
    while (query.next())
        found.append(query.value(0).toString());
    if (found == QStringList{QStringLiteral("ok")})
        return {};
    return found.isEmpty() ? QStringLiteral("the integrity check gave no answer") : found.join(QStringLiteral("; "));
}
