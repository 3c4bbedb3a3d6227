#pragma once

#include "store/WatchDataManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QString>

// The store's own file opened with bare SQLite, for the benchmarks that set
// the store beside plain statements on the same table with the same
// durability. A failed call ends the benchmark with SQLite's message.
class BareWatchData
{
public:
    explicit BareWatchData(benchmark::State &state)
        : m_state(state)
    {
        // The store makes the file and its tables.
        WatchDataManager::sharedInstanse().getTotoalDays();
        m_open = check(sqlite3_open(WatchDataManager::storePath().toUtf8().constData(), &m_db))
                 && check(sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
    }
    ~BareWatchData()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    BareWatchData(const BareWatchData &) = delete;
    BareWatchData &operator=(const BareWatchData &) = delete;

    bool isOpen() const { return m_open; }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr));
        m_statements.append(statement);
        return statement;
    }

    // The records under `mac` through `insert` (step type, steps, start,
    // end, server id, MAC), in one transaction.
    bool insertAll(sqlite3_stmt *insert, const QList<Watch_Data> &records, const QString &mac)
    {
        const QByteArray macText = mac.toUtf8();
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Watch_Data &record : records) {
            sqlite3_bind_int64(insert, 1, record.step_type);
            sqlite3_bind_int64(insert, 2, record.steps);
            sqlite3_bind_int64(insert, 3, record.start_time);
            sqlite3_bind_int64(insert, 4, record.end_time);
            sqlite3_bind_int64(insert, 5, record.server_id);
            sqlite3_bind_text(insert, 6, macText.constData(), int(macText.size()), SQLITE_STATIC);
            if (!step(insert))
                break;
        }
        return check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
    }

    // Runs a bound statement once and makes it ready for the next binding.
    bool step(sqlite3_stmt *statement)
    {
        const int stepped = sqlite3_step(statement);
        sqlite3_reset(statement);
        return check(stepped);
    }

    void begin() { sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr); }
    bool commit() { return check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr)); }

    // The benchmark's rows of `mac` go, outside the timing.
    static void emptyTheDevice(benchmark::State &state, const QString &mac)
    {
        state.PauseTiming();
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(mac);
        state.ResumeTiming();
    }

private:
    bool check(int code)
    {
        if (code == SQLITE_OK || code == SQLITE_DONE)
            return true;
        m_state.SkipWithError(sqlite3_errmsg(m_db));
        return false;
    }

    benchmark::State &m_state;
    sqlite3 *m_db = nullptr;
    bool m_open = false;
    QList<sqlite3_stmt *> m_statements;
};
