// One day of minute records (1440) pushed through the whole sync path: the
// simulated band over the local-socket link, 20-byte notifications,
// reassembly, parsing, the store and each packet's acknowledgement. Beside
// it, a bare SQLite insert of the same rows in one transaction. Prints the
// ratio (target: 3). The same day also goes through Qt Bluetooth's BlueZ code
// to the BlueZ-shaped peer on a private bus; its ratio to the socket path
// shows what the real stack costs (no target).

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "bench/RatioReporter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ble/QtBleBackend.h"
#include "platform/core/Sandbox.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandActivityGenerator.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "sim/bluez/BluezPeer.h"
#include "sim/bluez/BluezPeerThread.h"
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

// The band behind one transport, made before the timing starts; it answers
// how many records the band saw acknowledged.
using AcknowledgedCount = std::function<int()>;
using TransportMaker = AcknowledgedCount (*)(const QList<BandRecord> &records);

AcknowledgedCount socketTransport(const QList<BandRecord> &records)
{
    auto host = std::make_shared<SimBleHost>();
    auto *band = new SimBand(SimBand::Config(), host.get());
    band->setRecords(records);
    host->addPeripheral(band);
    host->listen(QStringLiteral("pacelet-bench-") + QUuid::createUuid().toString(QUuid::Id128));
    const QString name = host->serverName();
    BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
    return [host, band] { return band->acknowledgedRecords(); };
}

AcknowledgedCount bluezTransport(const QList<BandRecord> &records)
{
    std::shared_ptr<BluezPeerThread> peer = BluezPeerThread::onPrivateSystemBus(nullptr);
    SimBand *band = nullptr;
    peer->run([&](BluezPeer &p) {
        band = new SimBand(SimBand::Config(), &p);
        band->setRecords(records);
        p.addPeripheral(band, Bluez::addressFromMac(kMac));
    });
    BleBackend::setFactory([] { return std::make_unique<QtBleBackend>(); });
    return [peer, band] {
        int count = 0;
        peer->run([&](BluezPeer &) { count = band->acknowledgedRecords(); });
        return count;
    };
}

void runSyncPath(benchmark::State &state, TransportMaker makeTransport)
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
        AcknowledgedCount acknowledged = makeTransport(records);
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
        if (acknowledged() != records.size())
            state.SkipWithError("not every record was acknowledged");
        BleCentral::resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        acknowledged = {};
        BleBackend::setFactory({});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

void BM_SyncPath(benchmark::State &state)
{
    runSyncPath(state, socketTransport);
}

void BM_SyncPathQtBluez(benchmark::State &state)
{
    QString error;
    if (BluezPeerThread::usePrivateSystemBus(&error).isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    runSyncPath(state, bluezTransport);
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
BENCHMARK(BM_SyncPathQtBluez)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreInPackets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_SyncPath", "BM_BareSqliteInsert", "sync path / bare SQLite insert of 1440 records",
                           kTargetRatio);
    reporter.addRatio("BM_SyncPathQtBluez", "BM_SyncPath", "Qt Bluetooth over the BlueZ peer / simulated socket path");
    return runBenchmarksWithRatio(argc, argv, reporter, [] {
        BleCentral::resetForTesting();
        WatchDataManager::resetForTesting();
    });
}
