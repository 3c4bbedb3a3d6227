#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The tables of the local store and the way from any older version of them
// to the current one. The version is SQLite's user_version: 0 is a new file.
class StoreSchema
{
public:
    // One step from `fromVersion` to `fromVersion + 1`.
    struct Migration
    {
        int fromVersion;
        QList<QString> statements;
    };

    enum class Outcome { Ready, Newer, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        int foundVersion = 0;
        QString cause; // why, when not Ready
    };

    // The schema this build writes, and the steps that lead to it.
    static int currentVersion();
    // `loggedInUser` (UserId, 0 for nobody) owns the rows of a table that
    // had no owner before.
    static QList<Migration> migrations(qint64 loggedInUser = 0);

    // Reads the version without writing (a file that is no database fails
    // there and is left untouched), sets the journal, then makes the tables
    // of a new file or upgrades an older one in place, each in one
    // transaction that keeps every row or changes nothing. A newer version
    // is left as it is.
    static Result prepare(const QSqlDatabase &db, qint64 loggedInUser = 0);
    static Result prepare(const QSqlDatabase &db, int targetVersion, const QList<Migration> &steps);

    // `PRAGMA quick_check`: empty when the file is sound or the check could
    // not run (busy, no memory), else what SQLite found damaged.
    static QString damage(const QSqlDatabase &db);
};
