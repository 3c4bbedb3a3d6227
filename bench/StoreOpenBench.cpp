// Opening a store that holds a year of minute records (525,600), as a
// returning user's launch does, beside a bare SQLite open of the same file
// that reads its schema version. The store's integrity check reads every
// page, so it runs beside the app instead of inside the open.

#include "bench/RatioReporter.h"
#include "store/WatchDataManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kDays = 365;
constexpr int kMinutesPerDay = 1440;
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kFirstDay = 1700000000000;
const QString kMac = QStringLiteral("AABBCCDDEEFF");

// Fills the store once with a year of minute records, a day per transaction.
bool fillOnce()
{
    static const bool filled = [] {
        for (int day = 0; day < kDays; ++day) {
            QList<Watch_Data> records;
            for (int minute = 0; minute < kMinutesPerDay; ++minute) {
                Watch_Data record;
                record.start_time = kFirstDay + (qint64(day) * kMinutesPerDay + minute) * kMinuteMs;
                record.end_time = record.start_time + kMinuteMs;
                record.steps = 40 + minute % 90;
                record.step_type = 1 + minute % 3;
                record.device_mac = kMac;
                records.append(record);
            }
            if (!WatchDataManager::sharedInstanse().insertCoreData(records))
                return false;
        }
        WatchDataManager::resetForTesting();
        return true;
    }();
    return filled;
}

void BM_StoreOpenOfAYear(benchmark::State &state)
{
    if (!fillOnce()) {
        state.SkipWithError("the store refused the records");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Closing waits for the last run's check.
        WatchDataManager::resetForTesting();
        state.ResumeTiming();
        benchmark::DoNotOptimize(WatchDataManager::sharedInstanse().qureDeviceData());
    }
    WatchDataManager::resetForTesting();
}

void BM_BareSqliteOpenOfAYear(benchmark::State &state)
{
    if (!fillOnce()) {
        state.SkipWithError("the store refused the records");
        return;
    }
    const QByteArray path = WatchDataManager::storePath().toUtf8();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *version = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) != SQLITE_OK
            || sqlite3_step(version) != SQLITE_ROW) {
            state.SkipWithError("bare SQLite cannot read the store");
        }
        sqlite3_finalize(version);
        sqlite3_close(db);
    }
}

// Each run waits, untimed, for the previous run's check: a few runs are enough.
BENCHMARK(BM_StoreOpenOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_BareSqliteOpenOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_StoreOpenOfAYear", "BM_BareSqliteOpenOfAYear",
                           "store open / bare SQLite open of a year of minute records");
    return runBenchmarksWithRatio(argc, argv, reporter, [] { WatchDataManager::resetForTesting(); });
}
