// The store side of one step exchange with the service host: a download of
// 3000 records stored with its duplicate check (one transaction, then the
// day count and the Home page's refresh notice), then the server ids of 30
// upload receipts of 100 records, one transaction each. Beside it, bare
// SQLite doing the same statements in the same transactions on the same
// table. Prints how many times slower the store is (target: 3).

#include "bench/BareWatchData.h"
#include "bench/RatioReporter.h"
#include "store/WatchDataManager.h"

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

void BM_StepExchangeStore(benchmark::State &state)
{
    const QList<Watch_Data> records = downloaded();
    const QList<QList<Watch_Data>> batches = receipts(records);
    WatchDataManager &store = WatchDataManager::sharedInstanse();
    for (auto _ : state) {
        BareWatchData::emptyTheDevice(state, kMac);
        if (!store.insertCoreDataAfterDownLoad(records, kMac))
            state.SkipWithError("the store refused the download");
        for (const QList<Watch_Data> &batch : batches) {
            if (!store.updateServerIds(batch, kMac))
                state.SkipWithError("the store refused a receipt");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_BareSqliteExchange(benchmark::State &state)
{
    const QList<Watch_Data> records = downloaded();
    const QList<QList<Watch_Data>> batches = receipts(records);
    BareWatchData bare(state);
    if (!bare.isOpen())
        return;
    sqlite3_stmt *insert = bare.prepare("INSERT OR IGNORE INTO Watch_Data (step_type, steps, start_time, end_time,"
                                        " server_id, device_mac) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt *update = bare.prepare(
        "UPDATE Watch_Data SET server_id = ? WHERE start_time = ? AND end_time = ? AND device_mac IS ?");
    const QByteArray mac = kMac.toUtf8();
    for (auto _ : state) {
        BareWatchData::emptyTheDevice(state, kMac);
        if (!bare.insertAll(insert, records, kMac))
            break;
        for (const QList<Watch_Data> &batch : batches) {
            bare.begin();
            for (const Watch_Data &receipt : batch) {
                sqlite3_bind_int64(update, 1, receipt.server_id);
                sqlite3_bind_int64(update, 2, receipt.start_time);
                sqlite3_bind_int64(update, 3, receipt.end_time);
                sqlite3_bind_text(update, 4, mac.constData(), int(mac.size()), SQLITE_STATIC);
                if (!bare.step(update))
                    break;
            }
            bare.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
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
