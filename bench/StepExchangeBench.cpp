// The store side of one step exchange with the service host: a download of
// 3000 records stored with its duplicate check (one transaction, then the
// day count and the Home page's refresh notice), then the server ids of 30
// upload receipts of 100 records, one transaction each. Beside it, bare
// SQLite doing the same statements in the same transactions on the same
// table. Prints how many times slower the store is (target: 3).

#include "bench/RatioReporter.h"
#include "store/WatchDataManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 3000;
constexpr int kReceiptBatch = 100;
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kFirstStart = 1700000000000;
constexpr double kTargetRatio = 3.0;
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

QList<Watch_Data> downloaded()
{
    QList<Watch_Data> records;
    for (int i = 0; i < kRecords; ++i) {
        const qint64 start = kFirstStart + i * kMinuteMs;
        records.append(Watch_Data{start, start + kMinuteMs, 40 + i % 90, 1 + i % 3, 0, QString()});
    }
    return records;
}

// The receipts of the upload: the same records with their new ids.
QList<QList<Watch_Data>> receipts(const QList<Watch_Data> &records)
{
    QList<QList<Watch_Data>> batches;
    for (qsizetype first = 0; first < records.size(); first += kReceiptBatch) {
        QList<Watch_Data> batch = records.mid(first, kReceiptBatch);
        for (qsizetype i = 0; i < batch.size(); ++i)
            batch[i].server_id = first + i + 1;
        batches.append(batch);
    }
    return batches;
}

void emptyTheDevice(benchmark::State &state)
{
    state.PauseTiming();
    WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
    state.ResumeTiming();
}

void BM_StepExchangeStore(benchmark::State &state)
{
    const QList<Watch_Data> records = downloaded();
    const QList<QList<Watch_Data>> batches = receipts(records);
    WatchDataManager &store = WatchDataManager::sharedInstanse();
    for (auto _ : state) {
        emptyTheDevice(state);
        if (!store.insertCoreDataAfterDownLoad(records, kMac))
            state.SkipWithError("the store refused the download");
        for (const QList<Watch_Data> &batch : batches) {
            if (!store.updateServerIds(batch, kMac))
                state.SkipWithError("the store refused a receipt");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

bool check(sqlite3 *db, int code, benchmark::State &state)
{
    if (code == SQLITE_OK || code == SQLITE_DONE)
        return true;
    state.SkipWithError(sqlite3_errmsg(db));
    return false;
}

void BM_BareSqliteExchange(benchmark::State &state)
{
    const QList<Watch_Data> records = downloaded();
    const QList<QList<Watch_Data>> batches = receipts(records);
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
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT OR IGNORE INTO Watch_Data (step_type, steps, start_time, end_time, server_id,"
                       " device_mac) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE Watch_Data SET server_id = ? WHERE start_time = ? AND end_time = ? AND device_mac IS ?",
                       -1, &update, nullptr);
    const QByteArray mac = kMac.toUtf8();
    for (auto _ : state) {
        emptyTheDevice(state);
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
        for (const QList<Watch_Data> &batch : batches) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (const Watch_Data &receipt : batch) {
                sqlite3_bind_int64(update, 1, receipt.server_id);
                sqlite3_bind_int64(update, 2, receipt.start_time);
                sqlite3_bind_int64(update, 3, receipt.end_time);
                sqlite3_bind_text(update, 4, mac.constData(), int(mac.size()), SQLITE_STATIC);
                const int stepped = sqlite3_step(update);
                sqlite3_reset(update);
                if (!check(db, stepped, state))
                    break;
            }
            check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), state);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

BENCHMARK(BM_StepExchangeStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteExchange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_StepExchangeStore", "BM_BareSqliteExchange",
                           "step exchange / bare SQLite of 3000 records", kTargetRatio);
    return runBenchmarksWithRatio(argc, argv, reporter, [] { WatchDataManager::resetForTesting(); });
}
