// One day of minute records (1440) stored through the store's sync insert,
// beside a bare SQLite insert of the same rows into the same table in one
// transaction. Prints how many times slower the store is (target: 3).

#include "bench/RatioReporter.h"
#include "platform/core/Sandbox.h"
#include "store/WatchDataManager.h"


#include <benchmark/benchmark.h>
#include <sqlite3.h>


namespace {

constexpr int kMinutesPerDay = 1440;
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kDayStart = 1700000000000;
constexpr double kTargetRatio = 3.0;
const QString kMac = QStringLiteral("AABBCCDDEEFF");

QList<Watch_Data> oneDay()
{
    QList<Watch_Data> records;
    for (int minute = 0; minute < kMinutesPerDay; ++minute) {
        Watch_Data record;
        record.start_time = kDayStart + minute * kMinuteMs;
        record.end_time = record.start_time + kMinuteMs;
        record.steps = 40 + minute % 90;
        record.step_type = 1 + minute % 3;
        record.device_mac = kMac;
        records.append(record);
    }
    return records;
}

void emptyTheDay(benchmark::State &state)
{
    state.PauseTiming();
    WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
    state.ResumeTiming();
}

void BM_StoreSyncInsert(benchmark::State &state)
{
    const QList<Watch_Data> records = oneDay();
    for (auto _ : state) {
        emptyTheDay(state);
        if (!WatchDataManager::sharedInstanse().insertCoreData(records))
            state.SkipWithError("the store refused the day");
    }
    state.SetItemsProcessed(state.iterations() * kMinutesPerDay);
}

bool check(sqlite3 *db, int code, benchmark::State &state)
{
    if (code == SQLITE_OK || code == SQLITE_DONE)
        return true;
    state.SkipWithError(sqlite3_errmsg(db));
    return false;
}

void BM_BareSqliteInsert(benchmark::State &state)
{
    const QList<Watch_Data> records = oneDay();
    // The store made the file and its tables; write into the same table with
    // the same durability.
    WatchDataManager::sharedInstanse().getTotoalDays();
    sqlite3 *db = nullptr;
    if (!check(db, sqlite3_open(WatchDataManager::storePath().toUtf8().constData(), &db), state)
        || !check(db, sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), state)) {
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Watch_Data (step_type, steps, start_time, end_time, server_id, device_mac)"
                       " VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    const QByteArray mac = kMac.toUtf8();
    for (auto _ : state) {
        emptyTheDay(state);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Watch_Data &record : records) {
            sqlite3_bind_int64(insert, 1, record.step_type);
            sqlite3_bind_int64(insert, 2, record.steps);
            sqlite3_bind_int64(insert, 3, record.start_time);
            sqlite3_bind_int64(insert, 4, record.end_time);
            sqlite3_bind_int64(insert, 5, record.server_id);
            sqlite3_bind_text(insert, 6, mac.constData(), int(mac.size()), SQLITE_STATIC);
            const int stepped = sqlite3_step(insert);
            sqlite3_reset(insert);
            if (!check(db, stepped, state))
                break;
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), state);
    }
    state.SetItemsProcessed(state.iterations() * kMinutesPerDay);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

BENCHMARK(BM_StoreSyncInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_StoreSyncInsert", "BM_BareSqliteInsert",
                           "store insert / bare SQLite insert of 1440 records", kTargetRatio);
    return runBenchmarksWithRatio(argc, argv, reporter, [] { WatchDataManager::resetForTesting(); });
}
