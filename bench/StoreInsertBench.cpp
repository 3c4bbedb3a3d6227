// One day of minute records (1440) stored through the store's sync insert,
// beside a bare SQLite insert of the same rows into the same table in one
// transaction. Prints how many times slower the store is (target: 3).

#include "bench/BareWatchData.h"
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

// Builds 1440 back-to-back one-minute records from kDayStart, all for kMac; steps run 40 to 129
// through minute % 90 and step_type cycles 1, 2, 3, so minute 100 gets 50 steps and type 2.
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

void BM_StoreSyncInsert(benchmark::State &state)
{
    const QList<Watch_Data> records = oneDay();
    for (auto _ : state) {
        // Both cases call emptyTheDevice for kMac inside the timed loop, so each iteration inserts
        // the same day and both pay the same clearing cost.
        BareWatchData::emptyTheDevice(state, kMac);
        if (!WatchDataManager::sharedInstanse().insertCoreData(records))
            state.SkipWithError("the store refused the day");
    }
    // Counting 1440 items per iteration makes the reported rate records per second.
    state.SetItemsProcessed(state.iterations() * kMinutesPerDay);
}

void BM_BareSqliteInsert(benchmark::State &state)
{
    const QList<Watch_Data> records = oneDay();
    BareWatchData bare(state);
    if (!bare.isOpen())
        return;
    sqlite3_stmt *insert = bare.prepare("INSERT INTO Watch_Data (step_type, steps, start_time, end_time, server_id,"
                                        " device_mac) VALUES (?, ?, ?, ?, ?, ?)");
    for (auto _ : state) {
        BareWatchData::emptyTheDevice(state, kMac);
        if (!bare.insertAll(insert, records, kMac))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kMinutesPerDay);
}

// Real time is required: RatioReporter divides the cases' real times, and SQLite's waits on disk
// would not show in CPU time.
BENCHMARK(BM_StoreSyncInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // These names must match the registered functions exactly, or printRatio skips the line; for
    // example 6 ms over 2.5 ms prints 2.40, under the target of 3.
    RatioReporter reporter("BM_StoreSyncInsert", "BM_BareSqliteInsert",
                           "store insert / bare SQLite insert of 1440 records", kTargetRatio);
    // The store's shared instance is reset only after all runs and benchmark::Shutdown.
    return runBenchmarksWithRatio(argc, argv, reporter, [] { WatchDataManager::resetForTesting(); });
}
