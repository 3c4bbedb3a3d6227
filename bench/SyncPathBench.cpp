// One day of minute records (1440) pushed through the whole sync path: the
// simulated band over the local-socket link, 20-byte notifications,
// reassembly, parsing, the store and each packet's acknowledgement. Beside
// it, a bare SQLite insert of the same rows in one transaction. Prints the
// ratio (target: 3).

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "bench/RatioReporter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandActivityGenerator.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "watchlink/BleCentral.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr double kTargetRatio = 3.0;
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

QList<BandRecord> oneDay()
{
    return BandActivityGenerator::day(QDate(2026, 12, 10).startOfDay());
}

bool spinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 200000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_SyncPath(benchmark::State &state)
{
    const QList<BandRecord> records = oneDay();
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    QObject observer;
    bool finished = false;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::SyncFinished,
                                                    [&](const Notification &) { finished = true; });
    for (auto _ : state) {
        state.PauseTiming();
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        auto host = std::make_unique<SimBleHost>();
        auto *band = new SimBand(SimBand::Config(), host.get());
        band->setRecords(records);
        host->addPeripheral(band);
        host->listen(QStringLiteral("pacelet-bench-") + QUuid::createUuid().toString(QUuid::Id128));
        const QString name = host->serverName();
        BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
        BleCentral::resetForTesting();
        BleCentral &central = BleCentral::sharedInstanse();
        spinUntil([&] { return central.blepoweron(); });
        finished = false;
        state.ResumeTiming();

        central.setConnectReason(ConnectReasonSync);
        central.startScan();
        if (!spinUntil([&] { return finished; }))
            state.SkipWithError("the sync did not finish");

        state.PauseTiming();
        if (band->acknowledgedRecords() != records.size())
            state.SkipWithError("not every record was acknowledged");
        BleCentral::resetForTesting();
        host.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

// The store's share of the path: the same day stored in packets of 40, one
// transaction each, as the sync stores them.
void BM_StoreInPackets(benchmark::State &state)
{
    const QList<BandRecord> records = oneDay();
    constexpr int kPerPacket = 40;
    QList<QList<Watch_Data>> packets;
    qint64 start = (records.first().endTime - 60) * 1000;
    for (qsizetype at = 0; at < records.size(); at += kPerPacket) {
        QList<Watch_Data> packet;
        for (const BandRecord &r : records.mid(at, kPerPacket)) {
            packet.append(Watch_Data{start, r.endTime * 1000, r.steps, r.type, 0, kMac});
            start = r.endTime * 1000;
        }
        packets.append(packet);
    }
    for (auto _ : state) {
        state.PauseTiming();
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        state.ResumeTiming();
        for (const QList<Watch_Data> &packet : std::as_const(packets))
            WatchDataManager::sharedInstanse().insertCoreData(packet);
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

void BM_BareSqliteInsert(benchmark::State &state)
{
    const QList<BandRecord> records = oneDay();
    WatchDataManager::sharedInstanse().getTotoalDays(); // the store makes the file and its tables
    sqlite3 *db = nullptr;
    if (sqlite3_open(WatchDataManager::storePath().toUtf8().constData(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the store file");
        return;
    }
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Watch_Data (step_type, steps, start_time, end_time, server_id, device_mac)"
                       " VALUES (?, ?, ?, ?, 0, ?)",
                       -1, &insert, nullptr);
    const QByteArray mac = kMac.toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        qint64 start = (records.first().endTime - 60) * 1000;
        for (const BandRecord &r : records) {
            sqlite3_bind_int64(insert, 1, r.type);
            sqlite3_bind_int64(insert, 2, r.steps);
            sqlite3_bind_int64(insert, 3, start);
            sqlite3_bind_int64(insert, 4, r.endTime * 1000);
            sqlite3_bind_text(insert, 5, mac.constData(), int(mac.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            start = r.endTime * 1000;
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
    }
    state.SetItemsProcessed(state.iterations() * records.size());
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

BENCHMARK(BM_SyncPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreInPackets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_SyncPath", "BM_BareSqliteInsert", "sync path / bare SQLite insert of 1440 records",
                           kTargetRatio);
    return runBenchmarksWithRatio(argc, argv, reporter, [] {
        BleCentral::resetForTesting();
        WatchDataManager::resetForTesting();
    });
}
